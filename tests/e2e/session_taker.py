#!/usr/bin/env python3
# Stands in for Firefox as another program on the computer would meet it: it starts the real browser,
# and as soon as the browser announces its WebDriver BiDi port it takes the one session there is, then
# passes the announcement on, so that whoever started it comes second.
import base64
import json
import os
import socket
import subprocess
import sys

PREFIX = "WebDriver BiDi listening on ws://127.0.0.1:"


def take_session(port):
    connection = socket.create_connection(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    connection.sendall((f"GET /session HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                        f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                       .encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        answer += connection.recv(4096)
    payload = json.dumps({"id": 1, "method": "session.new", "params": {"capabilities": {}}}).encode()
    mask = os.urandom(4)
    header = bytes([0x81, 0x80 | 126]) + len(payload).to_bytes(2, "big") if len(payload) > 125 \
        else bytes([0x81, 0x80 | len(payload)])
    connection.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
    # The reply's first bytes are enough: the session is taken once it is sent.
    connection.recv(4096)
    return connection


def main():
    browser = subprocess.Popen([os.environ.get("TAKER_BROWSER", "firefox-esr")] + sys.argv[1:],
                               stderr=subprocess.PIPE, stdout=sys.stdout)
    held = None
    for line in browser.stderr:
        text = line.decode(errors="replace")
        if held is None and text.startswith(PREFIX):
            held = take_session(int(text[len(PREFIX):].strip()))
        sys.stderr.write(text)
        sys.stderr.flush()
    sys.exit(browser.wait())


main()
