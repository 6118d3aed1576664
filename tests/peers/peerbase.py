"""What every test peer shares: its work folder, its ports file and its end.

A peer is started by a test with its work folder as the first argument. It writes the
ports it listens on to "ports" (name=port lines, written whole), reads its behaviour
from "config" (key=value lines) at every connection, and ends when the folder is
removed, when a file "stop" appears in it, or after a fixed lifetime.
"""
import asyncio
import os
import sys
import time

LIFETIME_SECONDS = 300


def workdir():
    return sys.argv[1]


def config():
    values = {}
    try:
        with open(os.path.join(workdir(), "config"), encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\r\n")
                if "=" in line:
                    key, value = line.split("=", 1)
                    values[key.strip()] = value
    except FileNotFoundError:
        pass
    return values


def append_record(name, lines):
    """Appends lines "key hex(value)" to a file of the work folder; values are bytes or str."""
    out = []
    for key, value in lines:
        if isinstance(value, str):
            value = value.encode("cp1250", errors="replace")
        out.append(f"{key} {value.hex()}\n")
    with open(os.path.join(workdir(), name), "a", encoding="ascii") as f:
        f.write("".join(out))
        f.flush()


def write_ports(ports):
    path = os.path.join(workdir(), "ports")
    with open(path + ".tmp", "w", encoding="ascii") as f:
        f.write("".join(f"{k}={v}\n" for k, v in ports.items()))
    os.replace(path + ".tmp", path)


async def wait_for_end():
    start = time.monotonic()
    while time.monotonic() - start < LIFETIME_SECONDS:
        if not os.path.isdir(workdir()) or os.path.exists(os.path.join(workdir(), "stop")):
            return
        await asyncio.sleep(0.1)


async def silent(reader, writer):
    """Accepts and never answers, until the client goes."""
    try:
        while await reader.read(4096):
            pass
    finally:
        writer.close()
