"""SMTP server for the mail tests: aiosmtpd with AUTH LOGIN and refusal modes.

config keys: user, password (the one login accepted), refuse_ehlo, refuse_rcpt (an
address), refuse_data, refuse_message, stall_message (1 = on).
Every command the server sees goes to "events"; every message taken, parsed with the
email package, goes to "received" (see peerbase.append_record).
Ports: "smtp" (the server), "silent" (accepts and never answers) and "rogue", a bare
SMTP dialogue that misbehaves at one stage: config rogue_stage (greeting, ehlo, mail,
rcpt, data, message) and rogue_mode (trickle: a continuation line every 0.2 s for ever;
flood: continuation lines as fast as they go; endless: one line that never ends); every
line it reads goes to "rogue" as a "line" record.
"""
import asyncio
import email
import email.policy
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

import peerbase

# aiosmtpd warns about its own use of a deprecated session field on every login.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def on(key):
    return peerbase.config().get(key, "") == "1"


def event(*lines):
    peerbase.append_record("events", lines)


class Handler:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        event(("ehlo", hostname))
        if on("refuse_ehlo"):
            return ["502 5.5.2 EHLO not here"]
        session.host_name = hostname
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        event(("helo", hostname))
        session.host_name = hostname
        return "250 peer"

    async def handle_MAIL(self, server, session, envelope, address, options):
        event(("mail", address))
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        event(("rcpt", address))
        if address == peerbase.config().get("refuse_rcpt"):
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        event(("message", b""))
        if on("stall_message"):
            await asyncio.sleep(3600)
        if on("refuse_message"):
            return "554 5.6.0 Message refused"
        record(envelope, session)
        return "250 OK queued"

    async def handle_QUIT(self, server, session, envelope):
        event(("quit", b""))
        return "221 Bye"


def record(envelope, session):
    raw = envelope.original_content or envelope.content
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    lines = [("begin", b""), ("mail_from", envelope.mail_from)]
    lines += [("rcpt", r) for r in envelope.rcpt_tos]
    login = getattr(session, "auth_data", None)
    if isinstance(login, LoginPassword):
        lines.append(("login", login.login))
    for name in ("Date", "From", "Reply-To", "To", "Subject", "X-Priority", "MIME-Version"):
        if msg[name] is not None:
            lines.append(("header:" + name, str(msg[name])))
    lines += [("raw:" + name, value) for name, value in msg.raw_items() if name == "To"]
    head = raw.split(b"\r\n\r\n", 1)[0]
    lines += [("header_line", line) for line in head.split(b"\r\n")]
    sender = msg["From"]
    if sender is not None and sender.addresses:
        lines.append(("from_display", sender.addresses[0].display_name))
        lines.append(("from_address", sender.addresses[0].addr_spec))
    if msg["Date"] is not None and msg["Date"].datetime is not None:
        lines.append(("date_offset", str(msg["Date"].datetime.utcoffset())))
    lines.append(("content_type", msg.get_content_type()))
    for part in msg.iter_parts() if msg.is_multipart() else [msg]:
        if part.get_content_disposition() == "attachment":
            lines.append(("attachment_name", part.get_filename() or ""))
            lines.append(("attachment_type", part.get_content_type()))
            lines.append(("attachment_data", part.get_payload(decode=True)))
        else:
            lines.append(("body_type", part.get_content_type()))
            lines.append(("body_charset", part.get_content_charset() or ""))
            lines.append(("body_encoding", part.get("Content-Transfer-Encoding", "")))
            lines.append(("body", part.get_payload(decode=True)))
    lines.append(("end", b""))
    peerbase.append_record("received", lines)


def authenticator(server, session, envelope, mechanism, auth_data):
    cfg = peerbase.config()
    ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
          and auth_data.login == cfg.get("user", "").encode()
          and auth_data.password == cfg.get("password", "").encode())
    event(("auth", auth_data.login if isinstance(auth_data, LoginPassword) else b""),
          ("auth_ok", "1" if ok else "0"))
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


class PeerSMTP(SMTP):
    async def smtp_RCPT(self, arg):
        event(("rcpt_command", arg))
        await super().smtp_RCPT(arg)

    async def smtp_DATA(self, arg):
        event(("data", b""))
        if on("refuse_data"):
            await self.push("554 5.5.1 DATA not now")
            return
        await super().smtp_DATA(arg)


ROGUE_REPLIES = {"greeting": b"220 rogue", "ehlo": b"250 rogue", "mail": b"250 OK",
                 "rcpt": b"250 OK", "data": b"354 go on", "message": b"250 queued",
                 "quit": b"221 bye"}


async def misbehave(writer, mode):
    if mode == "endless":
        writer.write(b"220 ")
    while True:
        if mode == "endless":
            writer.write(b"x" * 1024)
        else:
            writer.write(b"250-" + b"x" * 60 + b"\r\n")
        await writer.drain()
        await asyncio.sleep(0.2 if mode == "trickle" else 0)


async def rogue(reader, writer):
    cfg = peerbase.config()

    async def reply(stage):
        if cfg.get("rogue_stage") == stage:
            await misbehave(writer, cfg.get("rogue_mode", "trickle"))
        writer.write(ROGUE_REPLIES[stage] + b"\r\n")
        await writer.drain()

    try:
        await reply("greeting")
        while True:
            line = await reader.readline()
            if not line:
                return
            peerbase.append_record("rogue", [("line", line.rstrip(b"\r\n"))])
            verb = line[:4].upper()
            if verb in (b"EHLO", b"HELO"):
                await reply("ehlo")
            elif verb == b"MAIL":
                await reply("mail")
            elif verb == b"RCPT":
                await reply("rcpt")
            elif verb == b"DATA":
                await reply("data")
                while (await reader.readline()) not in (b".\r\n", b""):
                    pass
                await reply("message")
            elif verb == b"QUIT":
                await reply("quit")
                return
            else:
                writer.write(b"500 what\r\n")
                await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: PeerSMTP(Handler(), hostname="peer", authenticator=authenticator, auth_exclude_mechanism=["PLAIN"],
                         auth_require_tls=False),
        "127.0.0.1", 0)
    quiet = await asyncio.start_server(peerbase.silent, "127.0.0.1", 0)
    bad = await asyncio.start_server(rogue, "127.0.0.1", 0)
    peerbase.write_ports({"smtp": server.sockets[0].getsockname()[1],
                          "silent": quiet.sockets[0].getsockname()[1],
                          "rogue": bad.sockets[0].getsockname()[1]})
    await peerbase.wait_for_end()


if __name__ == "__main__":
    asyncio.run(main())
