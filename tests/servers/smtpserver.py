#!/usr/bin/python3
"""Loopback SMTP server for the tests.

Every accepted message lands in the mail directory as <n>.eml (the bytes as
received) with <n>.json beside it (envelope sender, recipients, login user, whether
the session was encrypted), so
tests can check what a client really sent, including blind copies.

Behaviour a test can rely on:
- AUTH LOGIN and AUTH PLAIN, also before TLS; only the user and password given on
  the command line pass, anything else gets 535.
- Sending without AUTH is accepted, unless --auth-required (then 530).
- Recipients in the domain "reject.invalid" are refused with 550.
- STARTTLS is offered when a certificate and key are given (self-signed);
  --implicit-tls speaks TLS from the first byte instead (as on port 465).
- --drop-after-data closes the connection when a mail's data is complete, without
  an answer and without storing the mail.
- --auth-log FILE gets one JSON line for every login the server receives: the user,
  the SHA-256 of the password and whether the session was encrypted, so that a test
  can tell a password never reached the server.

usage: smtpserver.py --port N --dir MAILDIR --user U --password P [--cert C --key K]
                     [--implicit-tls] [--auth-required] [--drop-after-data]
                     [--auth-log FILE]
"""

import argparse
import asyncio
import hashlib
import json
import os
import signal
import ssl
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class MailDirHandler:
    def __init__(self, directory, drop_after_data=False):
        self.directory = directory
        self.drop_after_data = drop_after_data
        self.lock = threading.Lock()
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@reject.invalid"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.drop_after_data:
            server.transport.abort()
            return "421 closing"
        with self.lock:
            self.count += 1
            name = "%04d" % self.count
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8")
        meta = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "login": session.auth_data.login.decode("utf-8", "replace")
            if isinstance(session.auth_data, LoginPassword) else None,
            "tls": server.transport.get_extra_info("cipher") is not None,
        }
        # Write under a temporary name first: a test polling for *.eml must never
        # see half a message.
        for suffix, data in ((".json", json.dumps(meta).encode("utf-8")), (".eml", raw)):
            tmp = os.path.join(self.directory, "." + name + suffix + ".tmp")
            with open(tmp, "wb") as f:
                f.write(data)
            os.rename(tmp, os.path.join(self.directory, name + suffix))
        return "250 Message accepted"


def make_authenticator(user, password, auth_log=None):
    lock = threading.Lock()

    def authenticator(server, session, envelope, mechanism, auth_data):
        if auth_log and isinstance(auth_data, LoginPassword):
            line = json.dumps({
                "login": auth_data.login.decode("utf-8", "replace"),
                "password_sha256": hashlib.sha256(auth_data.password).hexdigest(),
                "tls": server.transport.get_extra_info("cipher") is not None,
            })
            with lock, open(auth_log, "a", encoding="utf-8") as f:
                f.write(line + "\n")
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode("utf-8", "replace") == user
              and auth_data.password.decode("utf-8", "replace") == password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return authenticator


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--auth-required", action="store_true")
    parser.add_argument("--drop-after-data", action="store_true")
    parser.add_argument("--auth-log")
    args = parser.parse_args()

    tls = None
    if args.cert and args.key:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)

    handler = MailDirHandler(args.dir, args.drop_after_data)
    authenticator = make_authenticator(args.user, args.password, args.auth_log)

    def factory():
        return SMTP(handler,
                    hostname="localhost",
                    tls_context=None if args.implicit_tls else tls,
                    require_starttls=False,
                    authenticator=authenticator,
                    auth_required=args.auth_required,
                    auth_require_tls=False,
                    decode_data=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=args.port,
                           ssl=tls if args.implicit_tls else None))
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.run_until_complete(server.wait_closed())
        loop.close()


if __name__ == "__main__":
    main()
