"""HTTP server for the result notice, the HTTP client and the update: answers a request
with the bytes of the file "reply" of its work folder and closes; a request for a path of
its own is answered from "reply" + the path with every "/" made "_" when that file exists
("reply_UPDATE_BACKUP_BACKUP.NEW"); records each request's bytes as "request" lines of
"requests". config keys: silent=1: read the request, never answer; trickle=1: send the reply
one byte every 0.3 s. Port: "http".
"""
import asyncio
import os
import sys

import peerbase


async def serve(reader, writer):
    data = b""
    try:
        while b"\r\n\r\n" not in data and len(data) < 65536:
            chunk = await asyncio.wait_for(reader.read(4096), 10)
            if not chunk:
                break
            data += chunk
    except asyncio.TimeoutError:
        pass
    peerbase.append_record("requests", [("request", data)])
    if peerbase.config().get("silent") == "1":
        await peerbase.silent(reader, writer)
        return
    name = "reply"
    parts = data.split(b" ", 2)
    if len(parts) == 3 and parts[0] == b"GET":
        own = "reply" + parts[1].decode("ascii", errors="replace").replace("/", "_")
        if os.path.sep not in own and os.path.exists(os.path.join(peerbase.workdir(), own)):
            name = own
    try:
        with open(os.path.join(peerbase.workdir(), name), "rb") as f:
            reply = f.read()
        if peerbase.config().get("trickle") == "1":
            for i in range(len(reply)):
                writer.write(reply[i:i + 1])
                await writer.drain()
                await asyncio.sleep(0.3)
        else:
            writer.write(reply)
        await writer.drain()
    except (FileNotFoundError, ConnectionError):
        pass
    finally:
        writer.close()


async def main():
    server = await asyncio.start_server(serve, "127.0.0.1", 0)
    peerbase.write_ports({"http": server.sockets[0].getsockname()[1]})
    await peerbase.wait_for_end()


if __name__ == "__main__":
    asyncio.run(main())
