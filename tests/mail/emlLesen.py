#!/usr/bin/python3
"""Reads the mails the test SMTP server stored for one envelope recipient, the way a
mail program would, and prints them as JSON (oldest first).

usage: emlLesen.py MAILDIR RECIPIENT
"""

import base64
import email
import email.policy
import glob
import json
import os
import sys


def read(eml):
    with open(eml, "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    head = raw.split(b"\r\n\r\n", 1)[0] if b"\r\n\r\n" in raw else raw.split(b"\n\n", 1)[0]

    def addresses(name):
        h = msg[name]
        return [[a.display_name, a.addr_spec] for a in h.addresses] if h is not None else []

    parts = []
    for part in (msg.iter_parts() if msg.is_multipart() else [msg]):
        parts.append({
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "disposition": part.get_content_disposition(),
            "data": base64.b64encode(part.get_payload(decode=True) or b"").decode("ascii"),
        })
    return {
        "from": addresses("From"),
        "reply_to": addresses("Reply-To"),
        "to": addresses("To"),
        "subject": str(msg["Subject"]),
        "content_type": msg.get_content_type(),
        "header": head.decode("latin-1"),
        "parts": parts,
    }


def main():
    directory, recipient = sys.argv[1], sys.argv[2]
    out = []
    for meta_file in sorted(glob.glob(os.path.join(directory, "*.json"))):
        with open(meta_file, encoding="utf-8") as f:
            meta = json.load(f)
        if recipient not in meta["rcpt_tos"]:
            continue
        mail = read(meta_file[:-5] + ".eml")
        mail["envelope"] = meta
        out.append(mail)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
