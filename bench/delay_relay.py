#!/usr/bin/env python3
"""A TCP relay that makes a slow link: each chunk read from one side is written to the other half the round-trip
delay later, in the order it came, so a request and its answer take the whole delay between them.

The kernel here has no netem, so the link benchmark puts this relay between the clerks' namespaces and the
server's. It also counts the turns of each connection (a client chunk after a server chunk, or the first), the
round trips as the wire sees them, to set beside the client's own count; SIGTERM writes the totals to --stats.

usage: delay_relay.py --listen ADDR:PORT --to ADDR:PORT --delay-ms MS [--stats FILE]
"""
import argparse
import asyncio
import collections
import json
import signal
import time


class Totals:
    def __init__(self):
        self.connections = 0
        self.turns = 0
        self.bytes_up = 0
        self.bytes_down = 0


async def pump(reader, writer, hold, on_chunk):
    """Copies reader to writer, each chunk held `hold` seconds from its arrival, order kept."""
    queue = collections.deque()
    ready = asyncio.Event()
    done = False

    async def send():
        while True:
            while not queue:
                if done:
                    return
                ready.clear()
                await ready.wait()
            due, data = queue[0]
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            queue.popleft()
            if data is None:
                return
            writer.write(data)
            await writer.drain()

    sender = asyncio.ensure_future(send())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            on_chunk(data)
            queue.append((time.monotonic() + hold, data))
            ready.set()
    except (ConnectionError, OSError):
        pass
    queue.append((time.monotonic() + hold, None))
    done = True
    ready.set()
    try:
        await sender
    except (ConnectionError, OSError):
        pass
    try:
        writer.close()
    except (ConnectionError, OSError):
        pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", required=True)
    parser.add_argument("--to", required=True)
    parser.add_argument("--delay-ms", type=float, required=True)
    parser.add_argument("--stats")
    parser.add_argument("--log", help="one line per chunk: time, connection, direction, bytes (for a closer look)")
    args = parser.parse_args()
    listen_host, listen_port = args.listen.rsplit(":", 1)
    to_host, to_port = args.to.rsplit(":", 1)
    hold = args.delay_ms / 2000.0
    totals = Totals()
    log = open(args.log, "w", buffering=1) if args.log else None

    async def serve(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection(to_host, int(to_port))
        except OSError:
            client_writer.close()
            return
        totals.connections += 1
        number = totals.connections
        answered = [True]

        def up(data):
            if log:
                log.write(f"{time.monotonic():.6f} {number} up {len(data)}\n")
            totals.bytes_up += len(data)
            if answered[0]:
                totals.turns += 1
                answered[0] = False

        def down(data):
            if log:
                log.write(f"{time.monotonic():.6f} {number} down {len(data)}\n")
            totals.bytes_down += len(data)
            answered[0] = True

        await asyncio.gather(pump(client_reader, server_writer, hold, up),
                             pump(server_reader, client_writer, hold, down))

    server = await asyncio.start_server(serve, listen_host, int(listen_port))
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    loop.add_signal_handler(signal.SIGUSR1, lambda: write_stats(args.stats, totals))
    async with server:
        await stop.wait()
    write_stats(args.stats, totals)


def write_stats(path, totals):
    if not path:
        return
    with open(path + ".part", "w") as f:
        json.dump(vars(totals), f)
    import os
    os.replace(path + ".part", path)


if __name__ == "__main__":
    asyncio.run(main())
