#!/usr/bin/python3
"""Answers whether a test server speaks its protocol yet.

usage: probe.py smtp|smtps|ftp|ftps|http|https HOST PORT   -> exit 0 when it does, 1 otherwise
       probe.py freeport                  -> prints a free loopback TCP port
"""

import socket
import ssl
import sys


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def probe(kind, host, port):
    with socket.create_connection((host, port), timeout=2) as s:
        if kind in ("smtps", "ftps", "https"):
            # Only whether it answers: the certificate is checked by the clients under test.
            tls = ssl.create_default_context()
            tls.check_hostname = False
            tls.verify_mode = ssl.CERT_NONE
            s = tls.wrap_socket(s, server_hostname=host)
            kind = kind[:-1]
        f = s.makefile("rb")
        if kind in ("smtp", "ftp"):
            if not f.readline().startswith(b"220"):
                return False
            if kind == "smtp":
                s.sendall(b"EHLO probe\r\n")
                line = f.readline()
                while line.startswith(b"250-"):
                    line = f.readline()
                ok = line.startswith(b"250")
                s.sendall(b"QUIT\r\n")
                return ok
            s.sendall(b"QUIT\r\n")
            return True
        if kind == "http":
            s.sendall(b"HEAD / HTTP/1.0\r\nHost: " + host.encode() + b"\r\n\r\n")
            return f.readline().startswith(b"HTTP/1.")
    raise SystemExit("unknown kind " + kind)


def main():
    if sys.argv[1:] == ["freeport"]:
        print(free_port())
        return 0
    kind, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    try:
        return 0 if probe(kind, host, port) else 1
    except OSError:
        return 1


if __name__ == "__main__":
    sys.exit(main())
