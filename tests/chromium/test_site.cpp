#include "test_site.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace chromium_test {

namespace {

// The form goes by GET to /welcome, the route that records, so the field names here are the names
// that turn up in LastSubmission(). An unticked checkbox is not sent at all: "remember" appears
// there just when it was ticked.
const char* const kFormPage = R"(<!doctype html><html><head><title>Sign in</title></head><body>
<form action="/welcome" method="get">
<input type="text" name="user"><input type="password" name="pass"><input type="checkbox" name="remember">
<input type="submit" name="go" value="Enter">
</form></body></html>)";

// A page whose script keeps its own copy of the field and learns of changes only from input events, as
// script-driven login pages do; the form sends that copy.
const char* const kScriptedPage = R"(<!doctype html><html><head><title>Scripted</title></head><body>
<form id="f" action="/welcome" method="get">
<input type="text" name="user" id="user"><input type="hidden" name="seen" id="seen">
<input type="submit" name="go" value="Enter">
</form>
<script>
let typed = '';
document.getElementById('user').addEventListener('input', e => { typed = e.target.value; });
document.getElementById('f').addEventListener('submit', () => { document.getElementById('seen').value = typed; });
</script></body></html>)";

// The handler returns false once the dialog is closed, so the form is never sent: the browser
// stays on this page and LastSubmission() keeps its earlier value.
const char* const kAlertPage = R"(<!doctype html><html><head><title>Alert</title></head><body>
<form action="/welcome" onsubmit="alert('Wrong password'); return false;">
<input type="text" name="user"><input type="submit" name="go" value="Enter">
</form></body></html>)";

// Clicks that leave for a slow page (a form, a script) or a quick one, and clicks that stay (a field, a
// form whose script refuses it, a jump within the page).
const char* const kLeavingPage = R"(<!doctype html><html><head><title>Leaving</title></head><body>
<form action="/slow" method="get"><input type="text" name="user"><input type="submit" name="go"></form>
<form action="/slow" onsubmit="return false;"><input type="submit" name="refused"></form>
<input type="button" name="scripted" onclick="location.href = '/slow'">
<input type="button" name="jump" onclick="location.hash = 'here'"><p id="here">here</p>
<form action="/blank" method="get"><input type="submit" name="quick"></form>
</body></html>)";

// Markup that is easy to serialise wrongly: entities in texts and attributes, void elements, comments,
// raw script and style text, foreign elements, a template, implied end tags and non-ASCII text.
const char* const kMarkupPage =
    R"(<!doctype html><html lang="de"><head><meta charset="utf-8"><title>T &amp; é</title>
<style>p > b { color: red } /* </p> */</style>
<script>var s = "<b>&amp;</b>"; if (1 < 2 && 3 > 2) {}</script></head>
<body class="x"><!-- a comment with > and <b> --><!---->
<div title="a>b<c&quot;d&amp;e&nbsp;f" data-x='q"r' hidden>x &lt; y &gt; z &amp; w&nbsp;v</div>
<p>Grüße <b>中文</b> 😀<br><img src="x.png" alt=""><input value="v"><hr></p>
<svg viewBox="0 0 1 1"><foreignObject><div>f</div></foreignObject><path d="M0"/><style>a{}</style></svg>
<math><mi>x</mi></math>
<textarea>
line &lt;</textarea><pre>

pre</pre><template><span>in <i>template</i></span><!-- c --></template><noscript><b>ns</b></noscript>
<table><tr><td>c</td></tr></table><ul><li>one<li>two</ul><select><option value="1">One</option></select>
<a href="/x?a=1&amp;b=2" name="n">link</a><xmp><b>raw</b></xmp><iframe src="about:blank"></iframe>
<div><div><div><span>deep</span></div></div></div>zz-last
</body></html>)";

// What only script can make: a comment holding its own end, a script text holding an end tag, an
// attribute on a void element's child.
const char* const kScriptMadePage = R"(<!doctype html><html><head><title>Made</title></head><body>
<div id="a">a</div><script>
document.body.appendChild(document.createComment('x --> <p>y</p>'));
const s = document.createElement('script');
s.textContent = '</' + 'script><b>not bold</b>';
document.body.appendChild(s);
const br = document.createElement('br');
br.appendChild(document.createElement('span'));
document.body.appendChild(br);
</script></body></html>)";

// A page that replaces the built-ins the page functions call, once its own listeners are in place: they
// note what they saw (type, input name or element id, value) in the body's data-seen, through the
// originals they kept, and data-tampered says the replacing went through.
const char* const kTamperedPage = R"(<!doctype html><html><head><title>Tampered</title></head><body>
<form action="/welcome" method="get">
<input type="text" name="user"><input type="password" name="pass"><input type="submit" name="go" value="Enter">
</form><div id="hero">Hero of the realm</div>
<script>
const apply = Reflect.apply;
const setAttribute = Element.prototype.setAttribute;
const getAttribute = Element.prototype.getAttribute;
const valueOf = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').get;
const body = document.body;
const note = (e) => {
  const t = e.target;
  const said = e.type + ':' + (t.localName === 'input' ? t.name + '=' + apply(valueOf, t, []) : t.id);
  apply(setAttribute, body, ['data-seen', (apply(getAttribute, body, ['data-seen']) || '') + said + ' ']);
};
for (const type of ['input', 'change', 'click']) document.addEventListener(type, note, true);

const broken = function () { throw new Error('replaced by the page'); };
const input = document.querySelector('input');
const replaceProperty = (object, name) => {
  let owner = object;
  while (!Object.hasOwn(owner, name)) owner = Object.getPrototypeOf(owner);
  Object.defineProperty(owner, name, {get: broken, set: broken, configurable: true});
};
for (const [object, name] of [[document, 'all'], [document, 'title'], [input, 'value'], [input, 'type'],
                              [input, 'tagName'], [input, 'innerHTML'], [input, 'outerHTML'],
                              [input, 'textContent'], [input, 'title'], [input, 'isConnected']]) {
  replaceProperty(object, name);
}
for (const type of [Element, Document, DocumentFragment]) {
  type.prototype.querySelector = type.prototype.querySelectorAll = broken;
  type.prototype.getElementsByTagName = type.prototype.getElementsByName = broken;
}
for (const type of [HTMLElement, HTMLInputElement, Element, Node]) {
  Object.defineProperty(type, Symbol.hasInstance, {value: () => false});
}
document.evaluate = Document.prototype.evaluate = broken;
EventTarget.prototype.dispatchEvent = () => true;
EventTarget.prototype.addEventListener = EventTarget.prototype.removeEventListener = broken;
HTMLElement.prototype.click = HTMLElement.prototype.focus = HTMLInputElement.prototype.select = () => {};
window.Event = window.TextEncoder = window.TextDecoder = window.Promise = window.setTimeout = broken;
CSS.escape = broken;
Array.prototype.push = Array.prototype.slice = Array.prototype.indexOf = Array.from = broken;
String.prototype.toLowerCase = String.prototype.startsWith = String.prototype.includes = broken;
String.prototype.slice = String.prototype.replace = String.prototype.charCodeAt = broken;
Object.getOwnPropertyDescriptor = Object.defineProperty = Object.getPrototypeOf = broken;
apply(setAttribute, body, ['data-tampered', 'yes']);
Function.prototype.call = Function.prototype.apply = Function.prototype.bind = broken;
</script></body></html>)";

// There is no script here, so the page changes only through what is run on it from outside. In
// document order its elements are html, head, title, body, form, div, the two paragraphs, then
// inputs a and b: ten in all, with b at index 9.
const char* const kChangingPage = R"(<!doctype html><html><head><title>Changing</title></head><body>
<form><div id="box"><p id="x">one</p><p id="y">two</p></div><input name="a"><input name="b"></form>
</body></html>)";

// A page of exactly count elements in document.all: text rows with an input every 25, the input named
// "lastinput" next to last and a span holding "zz-last" last. Its script writes the rows, as a big page
// sent whole would spend its time in the test server's compression; they are not shown, as laying out
// 300,000 rows keeps the page from answering for seconds after it has loaded.
std::string GeneratedPage(int count) {
    // Keep the 9 in step with the markup below: an element added to or taken from the page must
    // change it too. For a count of 100 there are 91 rows, of which i = 0, 25, 50 and 75 are
    // inputs (field0 to field75) and 87 are divs. A count below 9 gives no rows and still a page
    // of nine elements.
    int rows = count - 9;  // html, head, title, style, body, form, script; the last two
    // Only the number of rows is put in by C++, so the response stays equally small for any count.
    // The script stands after the form because it looks the form up by id while the page is still
    // being parsed, and it sets innerHTML once, with all rows joined, so the browser parses them
    // in one go.
    return "<!doctype html><html><head><title>Generated</title><style>form { display: none }</style></head>"
           "<body><form id=\"f\"></form><script>"
           "const rows = [];"
           "for (let i = 0; i < " +
           std::to_string(rows) +
           "; ++i) {"
           "  rows.push(i % 25 == 0 ? `<input name=\"field${i}\" value=\"v${i}\">`"
           "                        : `<div class=\"row\" title=\"row ${i}\">Row ${i} text</div>`);"
           "}"
           "rows.push('<input name=\"lastinput\"><span>zz-last</span>');"
           "document.getElementById('f').innerHTML = rows.join('');"
           "</script></body></html>";
}

}  // namespace

// Shared between the test's thread and the server's threads. The mutex guards the three last...
// members, which a request may write while a test reads them. The port needs no lock: it is set
// before the listening thread starts and never changes afterwards. Defining the struct here keeps
// httplib out of the header.
struct TestSite::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::string lastSubmission;
    std::string lastMethod;
    httplib::Headers lastHeaders;
};

TestSite::TestSite() : m_state(std::make_unique<State>()) {
    auto& server = m_state->server;
    server.Get("/form", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kFormPage, "text/html");
    });
    server.Get("/scripted", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kScriptedPage, "text/html");
    });
    server.Get("/alert", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kAlertPage, "text/html");
    });
    // A login form whose page greets the visitor with a dialog of the kind named as it loads.
    server.Get(R"(/greets/(alert|confirm|prompt))", [](const httplib::Request& request,
                                                       httplib::Response& response) {
        // The route's pattern admits just three words, so the text put into the script is one of
        // those function names: /greets/confirm yields confirm('Welcome back'). The script comes
        // last, so the title and both fields are already in the document while the dialog holds up
        // the rest of the load.
        response.set_content(std::string("<!doctype html><title>Greeting</title><form><input name=user>"
                                         "<input type=password name=pass></form><script>") +
                                 request.matches[1].str() + "('Welcome back');</script>",
                             "text/html");
    });
    // The login's way to a start page that asks whether to leave it when its start button sends the form;
    // the start, when sent, is recorded as a submission.
    server.Get("/holding", [](const httplib::Request&, httplib::Response& response) {
        // With no method given the form goes by GET, and the fields travel in the query of
        // /holding/characters. Routes match on the path alone, and that handler records nothing,
        // so this login leaves LastSubmission() untouched.
        response.set_content(
            "<!doctype html><title>Sign in</title><form action=\"/holding/characters\">"
            "<input name=user><input type=password name=pass><input type=submit name=go>"
            "</form>",
            "text/html");
    });
    server.Get("/holding/characters", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<!doctype html><title>Characters</title><a href=\"/holding/start\">Hero</a>",
                             "text/html");
    });
    server.Get("/holding/start", [](const httplib::Request&, httplib::Response& response) {
        // Browsers have differed in which of the two, preventDefault() or returnValue, makes them
        // ask, so the handler does both. The form is a POST, so the site records its raw body:
        // sent by the button with empty fields, that is "user=&pass=&btnStart=Start".
        response.set_content(
            "<!doctype html><title>Start</title><form action=\"/welcome\" method=post>"
            "<input name=user><input type=password name=pass>"
            "<input type=submit name=btnStart value=Start></form><script>"
            "addEventListener('beforeunload', (e) => { e.preventDefault(); e.returnValue = 'Leave?'; "
            "});</script>",
            "text/html");
    });
    server.Get("/leaving", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kLeavingPage, "text/html");
    });
    server.Get("/markup", [](const httplib::Request&, httplib::Response& response) {
        // The charset matters here, as the page holds umlauts, Chinese characters and an emoji
        // that must reach the browser as UTF-8.
        response.set_content(kMarkupPage, "text/html; charset=utf-8");
    });
    server.Get("/script-made", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kScriptMadePage, "text/html; charset=utf-8");
    });
    server.Get("/tampered", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kTamperedPage, "text/html; charset=utf-8");
    });
    server.Get("/changing", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kChangingPage, "text/html; charset=utf-8");
    });
    server.Get(R"(/generated/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // The pattern takes digits only, so the count cannot be negative; /generated/100 makes a
        // page of 100 elements. A number beyond the range of int makes std::stoi throw.
        response.set_content(GeneratedPage(std::stoi(request.matches[1])), "text/html");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // Nothing is sent until the sleep ends, so for a second and a half the browser has a
        // navigation under way but no new document. That is the gap in which a test can see
        // whether a click is leaving the page.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content("<html><head><title>Slow</title></head><body>late</body></html>", "text/html");
    });
    server.Get("/blank", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Blank</title></head><body><p>blank</p></body></html>",
                             "text/html");
    });
    // Handles both methods of /welcome. It captures this, which is sound because the destructor
    // joins the listening thread before the state goes away.
    auto record = [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            // httplib keeps the parameters decoded and sorted by name, so the rebuilt query
            // follows neither the form's order nor its escaping: user=demo&pass=secret&go=Enter is
            // recorded as go=Enter&pass=secret&user=demo. Expected values in tests must be written
            // in that sorted order.
            std::string query;
            for (const auto& [name, value] : request.params) {
                query += (query.empty() ? "" : "&") + name + "=" + value;
            }
            // A POST is kept exactly as sent, in the form's order and still percent-encoded,
            // unlike the rebuilt query of a GET. Opening /welcome without a query records an empty
            // submission.
            m_state->lastSubmission = request.method == "POST" ? request.body : query;
            m_state->lastMethod = request.method;
            m_state->lastHeaders = request.headers;
        }
        // Answered after the recording, so once the browser shows the welcome page the submission
        // can already be read.
        response.set_content(
            "<html><head><title>Welcome</title></head><body><p id=w>welcome</p></body></html>", "text/html");
    };
    server.Get("/welcome", record);
    server.Post("/welcome", record);
    // Binding here, before the thread exists, lets the system pick a free port and makes it known
    // to Address() from the start. Several sites can therefore run side by side.
    m_state->port = server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([this] { m_state->server.listen_after_bind(); });
    // Besides making the first request succeed, this wait matters to the destructor: httplib's
    // stop() acts only on a running server, so stopping too early would leave the join waiting on
    // a thread that goes on listening.
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The order is fixed: stop() makes listen_after_bind() return, without which join() would block
// for good, and the join must come before m_state is destroyed, as the thread and the handlers use
// it.
TestSite::~TestSite() {
    m_state->server.stop();
    m_state->thread.join();
}

// The path is appended as it stands and so must begin with a slash.
std::string TestSite::Address(const std::string& path) const {
    return "127.0.0.1:" + std::to_string(m_state->port) + path;
}

int TestSite::Port() const { return m_state->port; }

// Returns a copy made under the lock, empty until the first request to /welcome. Each accessor
// locks on its own, so if another submission arrives between two calls, their answers may belong
// to different requests.
std::string TestSite::LastSubmission() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->lastSubmission;
}

std::string TestSite::LastMethod() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->lastMethod;
}

std::string TestSite::LastHeader(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Header names compare without regard to case. A missing header and one with an empty value
    // both come back as an empty string.
    auto found = m_state->lastHeaders.find(name);
    return found == m_state->lastHeaders.end() ? std::string() : found->second;
}

// A failed read ends the wait at once instead of being tried again, so false does not by itself
// mean that the time ran out. With a limit of 0 the state is not read at all.
bool WaitComplete(platform::WebBrowser& browser, int limitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        int32_t state = 0;
        if (!browser.GetReadyState(state)) {
            return false;
        }
        if (state == platform::kReadyStateComplete) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Unlike the ready state, an address that cannot be read is simply tried again on the next round.
// The text may match anywhere in the address, its query included, so a part such as "/welcome"
// should not also occur in the address of the page being left.
bool WaitForPage(platform::WebBrowser& browser, const std::string& part, int limitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        std::string url;
        if (browser.GetLocationURL(url) && url.find(part) != std::string::npos) {
            // The completeness wait starts with the full limit again, so at the default of 10000
            // the whole call may take close to 20 seconds. Its result is final: the address is not
            // looked at again.
            return WaitComplete(browser, limitMs);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Walks the whole collection one element at a time, so it costs several calls to the browser per
// element and is slow on big pages. The collection is handed back with the index, so the caller
// can fetch the element from the very list the index was counted in.
Found FindInput(platform::WebBrowser& browser, const std::string& name) {
    Found found;
    std::unique_ptr<platform::Document> document;
    std::unique_ptr<platform::HtmlDocument> html;
    // Each step uses the pointer the one before it filled in, so the order and the short-circuit
    // both matter. After a failure the index is still -1 and the collection may be null; callers
    // check the index before using it.
    if (!browser.GetDocument(document) || !document->QueryHtmlDocument(html) || !html->GetAll(found.all)) {
        return found;
    }
    // Starting from 0 means that a length which is not filled in leaves the loop unentered, and
    // the result reads as not found.
    int32_t length = 0;
    found.all->GetLength(length);
    for (int32_t i = 0; i < length; ++i) {
        std::unique_ptr<platform::ElementItem> item;
        std::unique_ptr<platform::InputElement> input;
        std::string inputName;
        // Elements that are not inputs, or that fail any of the reads, are passed over without
        // ending the search. The index still counts them: on /changing, input b is the second
        // input but the tenth element in document order.
        if (found.all->Item(i, item) && item->QueryInput(input) && input->GetName(inputName) &&
            inputName == name) {
            found.index = i;
            return found;
        }
    }
    return found;
}

}  // namespace chromium_test
