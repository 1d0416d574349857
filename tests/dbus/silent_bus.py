"""A session bus that accepts connections and never answers: a frozen bus daemon.

    python3 silent_bus.py SOCKET_PATH

Prints "ready" once it listens; keeps every connection open and reads nothing.
"""
import os
import socket
import sys
import time


def main():
    path = sys.argv[1]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    os.chmod(path, 0o777)
    server.listen(64)
    print("ready", flush=True)
    held = []
    while True:
        conn, _ = server.accept()
        held.append(conn)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
