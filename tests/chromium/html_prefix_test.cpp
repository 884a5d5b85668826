// The start of an element's markup built piece by piece in the page (page_scripts/html_prefix.js) against
// the browser's own serialisation of the whole element: a search that reads only a prefix is only the same
// search when every prefix is the start of the real text.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "shared_browser.h"

namespace {

// Markup whose serialisation has rules of its own: escaping in texts and attributes, void, raw-text,
// foreign and template elements, comments, characters beyond the BMP, tables and custom elements.
const char* const kMarkup =
    "<div id='escapes' title='a&amp;b \"q\" &lt;x&gt; \u00a0 end'>text &amp; &lt;tag&gt; \u00a0 nbsp</div>"
    "<template id='t'><p>in <b>template</b></p><!--c--><template><i>inner</i></template></template>"
    "<br><img src='data:,' alt='x'><input value='v'><hr>"
    "<svg viewBox='0 0 10 10'><foreignObject><div>html in svg</div></foreignObject><style>a<b</style>"
    "<script>x < y</script><circle r='1'/><linearGradient gradientUnits='userSpaceOnUse'/></svg>"
    "<math><mi>x</mi><annotation-xml encoding='text/html'><p>h &amp; i</p></annotation-xml></math>"
    "<script type='text/plain'>if (a < b && c > d) {}</script><style>p > q { content: \"&amp;\" }</style>"
    "<textarea>a < b &amp; c</textarea><noscript><p>no & script</p></noscript><xmp><b>x</b></xmp>"
    "<iframe><p>frame</p></iframe><noembed><b>e</b></noembed><noframes><b>f</b></noframes>"
    "<p>non-BMP \U0001F600 and \U0001D538 text</p><div><!-- comment -- here --><!----></div>"
    "<table><tbody><tr><td>cell</td></tr></tbody></table><select><option>o &amp; p</option></select>"
    "<pre>\n\nleading newlines</pre><custom-el attr='1'>custom <b>child</b></custom-el>"
    "<div lang='x' data-q='&quot;&apos;' hidden>attributes</div><span></span><span>\n</span>";

// Nodes only script can make: zero units and unpaired surrogates in texts and attributes, children that
// void and template elements do not serialise, a shadow root, a processing instruction, a prefixed and a
// namespaced name, a customized built-in, a plaintext element and a custom element that counts its copies.
const char* const kScripted = R"js((() => {
  const body = document.body;
  const add = (e) => { body.appendChild(e); return e; };
  const text = add(document.createElement('div'));
  text.appendChild(document.createTextNode('zero\u0000unit & lone \ud800 and \udc00 pair \ud83d\ude00'));
  text.setAttribute('title', 'lone\ud800\u0000');
  const br = add(document.createElement('br'));
  br.appendChild(document.createTextNode('x<y'));
  br.setAttribute('data-a', '1');
  const template = add(document.createElement('template'));
  template.appendChild(document.createTextNode('direct child'));
  template.content.appendChild(document.createTextNode('content <&>'));
  const host = add(document.createElement('div'));
  host.attachShadow({mode: 'open'}).innerHTML = '<b>shadow</b>';
  host.appendChild(document.createTextNode('light'));
  const pi = add(document.createElement('div'));
  pi.appendChild(document.createProcessingInstruction('target', 'data > here'));
  pi.appendChild(document.createComment('a-->b'));
  add(document.createElementNS('http://www.w3.org/1999/xhtml', 'x:div')).textContent = 'prefixed';
  const svg = add(document.createElementNS('http://www.w3.org/2000/svg', 'svg'));
  const use = svg.appendChild(document.createElementNS('http://www.w3.org/2000/svg', 'use'));
  use.setAttributeNS('http://www.w3.org/1999/xlink', 'xlink:href', '#a&b');
  use.setAttributeNS('http://www.w3.org/XML/1998/namespace', 'xml:lang', 'en');
  add(document.createElement('div', {is: 'x-built'})).textContent = 'is value';
  add(document.createElement('plaintext')).textContent = '<b>plain</b> & text';
  // Counted in the document, which the page functions' own world shares.
  body.dataset.copies = 0;
  customElements.define('counted-el', class extends HTMLElement {
    constructor() { super(); body.dataset.copies++; }
  });
  add(document.createElement('counted-el')).innerHTML = '<i>counted</i>';
  const deep = add(document.createElement('div'));
  deep.setAttribute('data-deep', '');
  let at = deep;
  for (let i = 0; i < 3000; i++) at = at.appendChild(document.createElement('i'));
  at.textContent = 'deepest';
  body.dataset.copies = 0;
  return true;
})())js";

// Every element of the page, those inside template contents too, each of its two texts cut at every
// length near its start and end: the mismatches, the first few of them in full.
const char* const kCompare = R"js(function(prefix) {
  const elements = Array.from(document.all);
  for (const t of document.querySelectorAll('template')) elements.push(...t.content.querySelectorAll('*'));
  const wrong = [];
  let checked = 0;
  for (const e of elements) {
    // Of a deep nest, the outermost: it is serialised without recursion, whatever the depth.
    if (e.parentElement && e.parentElement.closest('[data-deep]')) continue;
    for (const outer of [true, false]) {
      const whole = outer ? e.outerHTML : e.innerHTML;
      const lengths = new Set([whole.length - 1, whole.length, whole.length + 1, whole.length * 2, 4096]);
      for (let n = 0; n <= Math.min(whole.length + 2, 80); n++) lengths.add(n);
      for (let n = whole.length - 40; n < whole.length; n++) if (n > 0) lengths.add(n);
      for (const n of lengths) {
        if (n < 0) continue;
        ++checked;
        const got = prefix(e, outer, n);
        const want = whole.slice(0, n);
        if (got !== want && wrong.length < 10) {
          wrong.push({element: e.outerHTML.slice(0, 60), outer, n, got: got.slice(-60), want: want.slice(-60)});
        }
      }
    }
  }
  return {checked, wrong, copies: Number(document.body.dataset.copies)};
})js";

using HtmlPrefixTest = SharedBrowserTest;

TEST_F(HtmlPrefixTest, EveryPrefixIsTheStartOfTheBrowsersOwnMarkup) {
    const std::string load =
        std::string("document.body.innerHTML = ") + nlohmann::json(kMarkup).dump() + "; " + kScripted;
    // As the page's own script: only its world defines custom elements.
    ASSERT_EQ(Page().EvaluateAsPage(load, chromium::RequestDeadline()).value, true);
    const nlohmann::json result = RunOnDocument(std::string("function() { return (") + kCompare + ")(" +
                                                chromium::scripts::kHtmlPrefix + "); }");
    ASSERT_TRUE(result.is_object());
    EXPECT_GT(result["checked"].get<int>(), 0);
    EXPECT_EQ(result["wrong"], nlohmann::json::array()) << result["wrong"].dump(1);
    // Copies of elements are made where the page's custom elements are not defined.
    EXPECT_EQ(result["copies"], 0);
}

// The copies of elements the prefix is built from fetch nothing: media and styles that the page keeps in
// a template stay unloaded, while the same image copied into the page itself does load.
TEST_F(HtmlPrefixTest, CopiesOfElementsLoadNothing) {
    httplib::Server server;
    std::atomic<int> loads{0};
    server.Get(R"(/counted\..*)", [&](const httplib::Request&, httplib::Response& response) {
        ++loads;
        response.set_content("", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    const std::string markup = "<div id='held'><template><img src='" + origin + "/counted.png'><video src='" +
                               origin + "/counted.mp4'></video><link rel='stylesheet' href='" + origin +
                               "/counted.css'><iframe src='" + origin +
                               "/counted.html'></iframe></template></div>";
    const std::string read = std::string("function() { document.body.innerHTML = ") +
                             nlohmann::json(markup).dump() +
                             "; const prefix = " + chromium::scripts::kHtmlPrefix +
                             "; const held = document.getElementById('held');"
                             " return prefix(held, true, 100000) === held.outerHTML &&"
                             " prefix(held.firstChild, false, 100000) === held.firstChild.innerHTML; }";
    EXPECT_EQ(RunOnDocument(read), true);
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < quiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(loads.load(), 0);

    EXPECT_EQ(RunOnDocument(
                  "function() { const image = document.getElementById('held').firstChild.content.firstChild;"
                  " window.loaded = document.importNode(image, false); return true; }"),
              true);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (loads.load() == 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(loads.load(), 1);
    server.stop();
    serving.join();
}

}  // namespace
