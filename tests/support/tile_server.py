#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# A map tile server on the loopback interface for the whole-program scenarios:
#   tile_server.py <port file> <log file>
# Answers GET /<z>/<x>/<y>.png with a 256 x 256 PNG of one colour: red 200 for odd columns and
# 40 for even ones, blue the other way round, green 37 times the zoom (modulo 256), so that the
# zoom level and the tile columns can be read off the screen. Tiles may be kept for a day. Writes
# its port to the port file once it listens and appends each path it is asked for to the log.
import http.server
import struct
import sys
import zlib


def colour(zoom, x):
    return (200 if x % 2 else 40, (37 * zoom) % 256, 40 if x % 2 else 200)


def png(rgb, side=256):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    row = b"\x00" + bytes(rgb) * side
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * side))
            + chunk(b"IEND", b""))


class Tiles(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a") as log:
            log.write(self.path + "\n")
        try:
            zoom, x, _ = (int(part) for part in self.path.removesuffix(".png").split("/")[1:4])
        except ValueError:
            self.send_error(404)
            return
        body = png(colour(zoom, x))
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "max-age=86400")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tiles)
with open(sys.argv[1], "w") as port_file:
    port_file.write(str(server.server_address[1]))
server.serve_forever()
