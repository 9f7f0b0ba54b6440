#!/usr/bin/python3
"""A WiFi-style serial-to-WebSocket bridge on python3-websockets, written apart from the program
so that the program's WebSocket link meets a peer it did not grow up with.

    ws-serial-bridge.py SERIAL_DEVICE [PORT]

Listens on ws://127.0.0.1:PORT (0 or none = a free port) and prints "ws 127.0.0.1:PORT" once it
does. Each message received goes to the serial device as it is; what the device prints comes back
as text messages of at most 1460 bytes, ASCII only (anything else as "_"). One client at a time:
a new client drops the old one. When a client goes, "TestMode Off" is written to the device.
"""
import asyncio
import os
import sys
import termios
import tty

import websockets

MAX_MESSAGE = 1460


def open_serial(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[4] = attrs[5] = termios.B57600
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    return fd


async def main():
    device = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    fd = open_serial(device)
    loop = asyncio.get_running_loop()
    state = {"client": None}

    def serial_readable():
        try:
            data = os.read(fd, 65536)
        except BlockingIOError:
            return
        except OSError:
            loop.remove_reader(fd)
            return
        client = state["client"]
        if client is None or not data:
            return
        text = "".join(chr(b) if b < 0x80 else "_" for b in data)
        for start in range(0, len(text), MAX_MESSAGE):
            asyncio.ensure_future(send_quietly(client, text[start:start + MAX_MESSAGE]))

    async def send_quietly(client, text):
        try:
            await client.send(text)
        except websockets.ConnectionClosed:
            pass

    def write_serial(data):
        while data:
            try:
                data = data[os.write(fd, data):]
            except BlockingIOError:
                pass

    async def serve(client, path=None):
        old = state["client"]
        state["client"] = client
        if old is not None:
            await old.close()
        try:
            async for message in client:
                write_serial(message.encode("latin-1", "replace") if isinstance(message, str) else message)
        except websockets.ConnectionClosed:
            pass
        finally:
            if state["client"] is client:
                state["client"] = None
            write_serial(b"TestMode Off\r")

    loop.add_reader(fd, serial_readable)
    async with websockets.serve(serve, "127.0.0.1", port, compression=None) as server:
        bound = server.sockets[0].getsockname()[1]
        print(f"ws 127.0.0.1:{bound}", flush=True)
        await asyncio.Future()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
