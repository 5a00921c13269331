#!/usr/bin/python3
"""Loopback FTP server for the tests: one user with full rights on its home
directory, passive mode on loopback, binary transfers. With --cert and --key it
offers explicit TLS (AUTH TLS) with that certificate; with --implicit-tls as well it
speaks TLS from the first byte instead (as on port 990). With --auth-log FILE every
password the server receives is recorded as one JSON line (user, SHA-256 of the
password, whether the control connection was encrypted), so that a test can tell a
password never reached the server.

usage: ftpserver.py --port N --home DIR --user U --password P [--cert PEM --key PEM]
                    [--implicit-tls] [--auth-log FILE]
"""

import argparse
import hashlib
import json
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth-log")
    parser.add_argument("--implicit-tls", action="store_true")
    args = parser.parse_args()

    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")

    class RecordingAuthorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            if args.auth_log:
                line = json.dumps({
                    "login": username,
                    "password_sha256": hashlib.sha256(password.encode("utf-8", "surrogateescape")).hexdigest(),
                    "tls": bool(getattr(handler, "_ssl_established", False)),
                })
                with open(args.auth_log, "a", encoding="utf-8") as f:
                    f.write(line + "\n")
            return super().validate_authentication(username, password, handler)

    authorizer = RecordingAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")

    handler = FTPHandler
    if args.cert:
        from OpenSSL import SSL
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataChannel(TLS_DTPHandler):
            # libcurl starts the TLS handshake on the data connection before it
            # sends STOR/RETR; pyftpdlib would take the early bytes for a
            # disconnect and close the channel.
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                return self.receive

        class ImplicitTls(TLS_FTPHandler):
            # The handshake comes first; the greeting follows once it is done.
            def handle(self):
                self.secure_connection(self.ssl_context)

            def handle_ssl_established(self):
                TLS_FTPHandler.handle(self)

        handler = ImplicitTls if args.implicit_tls else TLS_FTPHandler
        handler.dtp_handler = DataChannel
        handler.certfile = args.cert
        handler.keyfile = args.key
        # Data connections protected too once the client asks for it (PROT P).
        handler.tls_control_required = False
        handler.tls_data_required = False
        # pyftpdlib's data channel cannot complete a TLS 1.3 handshake.
        handler.ssl_options = (SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_TLSv1
                               | SSL.OP_NO_TLSv1_1 | SSL.OP_NO_TLSv1_3)
    handler.authorizer = authorizer
    handler.banner = "fakturo test ftp ready"
    handler.permit_foreign_addresses = False

    server = FTPServer(("127.0.0.1", args.port), handler)
    server.max_cons = 64
    server.serve_forever()


if __name__ == "__main__":
    main()
