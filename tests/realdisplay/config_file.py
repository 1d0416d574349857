"""The program's settings file in its working folder, as a case seeds and reads it."""
import json
import os

CONFIG = "kelo_config.json"


def write(workdir, config):
    """config: the file's text, or a value to write as JSON."""
    with open(os.path.join(workdir, CONFIG), "w") as f:
        f.write(config if isinstance(config, str) else json.dumps(config))


def read(workdir):
    """The settings file as text, or None when there is none."""
    try:
        with open(os.path.join(workdir, CONFIG), newline="") as f:
            return f.read()
    except FileNotFoundError:
        return None
