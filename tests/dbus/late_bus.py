"""A session bus that answers late: a socket-activated bus still starting at login.

    python3 late_bus.py SOCKET_PATH DELAY_SECONDS REAL_BUS_ADDRESS

Listens on SOCKET_PATH and prints "ready". Nothing answers until DELAY_SECONDS after the
first connection; from then on every connection is relayed, both ways, to the real bus
(a unix:path= or unix:abstract= address).
"""
import os
import socket
import sys
import threading
import time


def real_socket_name(address):
    for entry in address.split(";"):
        if not entry.startswith("unix:"):
            continue
        for pair in entry[5:].split(","):
            key, _, value = pair.partition("=")
            if key == "path":
                return value
            if key == "abstract":
                return "\0" + value
    raise SystemExit("no unix socket in " + address)


def pump(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def relay(client, real_name, answer_at):
    time.sleep(max(0.0, answer_at - time.monotonic()))
    upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        upstream.connect(real_name)
    except OSError:
        client.close()
        return
    threading.Thread(target=pump, args=(client, upstream), daemon=True).start()
    pump(upstream, client)


def main():
    path, delay, address = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    real_name = real_socket_name(address)
    answer_at = None
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(64)
    print("ready", flush=True)
    while True:
        client, _ = server.accept()
        if answer_at is None:
            answer_at = time.monotonic() + delay
        threading.Thread(target=relay, args=(client, real_name, answer_at),
                         daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
