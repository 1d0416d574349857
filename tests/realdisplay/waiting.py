"""Waiting for real events: a bounded poll, since the servers and programs of a
real-display case answer in their own time."""
import time


def wait_for(predicate, timeout, interval=0.05, what="condition"):
    """Polls until predicate() returns a true value; returns it. Raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)
