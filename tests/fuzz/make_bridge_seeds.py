#!/usr/bin/env python3
"""Writes seed request bodies for the bridge fuzzer: what the bridge script sends for every
method, and a few of the malformed shapes the parser must refuse."""
import json
import os
import sys

SEEDS = [
    {"op": "hello"},
    {"op": "call", "s": "0123456789abcdef", "m": "Ping", "a": []},
    {"op": "call", "s": "x", "m": "FlashWindow", "a": [1]},
    {"op": "call", "s": "x", "m": "isactive"},
    {"op": "call", "s": "x", "m": "AttachEvent", "a": [{"$object": 1}]},
    {"op": "call", "s": "x", "m": "ShowTip", "a": ["<b>\u65b0\u6d88\u606f</b> 100%", "200", 100.5]},
    {"op": "call", "s": "x", "m": "SetHome", "a": ["127.0.0.1:8080/im"]},
    {"op": "call", "s": "x", "m": "SetHome", "a": [True, None, -1e308]},
]
RAW = [
    b'{"op":"call","s":"x","m":"SetHome","a":["\\ud800 lone \\udc00\\ud83d\\ude00 a\\u0000b"]}',
    b'{"m":5}',
    b'[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]',
    b'{"op":"call","s":"x","m":"Ping","a":[{"a":[{"b":{}}]}],"op":"hello"}',
    b'{"op":"call","s":"x","m":"ShowTip","a":["\xff\xfe\xc3", 1e999, 0.5]}',
]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for i, seed in enumerate(SEEDS):
        with open(os.path.join(out, "seed_%02d" % i), "wb") as f:
            f.write(json.dumps(seed).encode())
    for i, raw in enumerate(RAW):
        with open(os.path.join(out, "raw_%02d" % i), "wb") as f:
            f.write(raw)


if __name__ == "__main__":
    main()
