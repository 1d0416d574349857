"""Runs Debian's orca as `orca ARGS...`, its --debug-file written line by line.

Orca writes its debug log through a buffered file and never flushes it, so what it
said last could sit in memory for as long as it stays quiet. Everything else is the
installed program, unchanged.
"""
import builtins
import runpy
import sys

ORCA = "/usr/bin/orca"

_open = builtins.open
_log = sys.argv[sys.argv.index("--debug-file") + 1] if "--debug-file" in sys.argv else None


def _line_buffered(file, mode="r", *args, **kwargs):
    if _log is not None and file == _log and "w" in mode and not args and "buffering" not in kwargs:
        return _open(file, mode, buffering=1, **kwargs)
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered
sys.argv = [ORCA] + sys.argv[1:]
runpy.run_path(ORCA, run_name="__main__")
