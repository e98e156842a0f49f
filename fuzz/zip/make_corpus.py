#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz target's seed archives into corpus/: tiny, one per construction the reader
knows (stored, deflated, ZIP64, data descriptors, comments, directories, links, legacy names)."""
import io
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def info(name, mode=0o100644, compress=zipfile.ZIP_STORED):
    entry = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
    entry.external_attr = mode << 16
    entry.create_system = 3
    entry.compress_type = compress
    return entry


def archive(path, entries, comment=b"", force_zip64=False, streamed=False):
    buffer = io.BytesIO()
    target = _Unseekable(buffer) if streamed else buffer
    with zipfile.ZipFile(target, "w") as zf:
        zf.comment = comment
        for entry, data in entries:
            with zf.open(entry, "w", force_zip64=force_zip64) as handle:
                handle.write(data)
    with open(os.path.join(OUT, path), "wb") as out:
        out.write(buffer.getvalue())


class _Unseekable(io.RawIOBase):
    """A stream that cannot seek, so entries are written with data descriptors."""

    def __init__(self, inner):
        self.inner = inner

    def writable(self):
        return True

    def write(self, data):
        return self.inner.write(data)

    def tell(self):
        return self.inner.tell()

    def seekable(self):
        return False


def main():
    os.makedirs(OUT, exist_ok=True)
    text = b"the quick brown fox jumps over the lazy dog " * 8
    archive("stored.zip", [(info("a.txt"), b"stored bytes")])
    archive("deflated.zip", [(info("p/b.txt", compress=zipfile.ZIP_DEFLATED), text)])
    archive("zip64.zip", [(info("z.txt", compress=zipfile.ZIP_DEFLATED), text)], force_zip64=True)
    archive("descriptor.zip", [(info("d.txt", compress=zipfile.ZIP_DEFLATED), text),
                               (info("s.txt"), b"after")], streamed=True)
    archive("comment.zip", [(info("c.txt"), b"x")], comment=b"PK\x05\x06 inside a comment")
    archive("kinds.zip", [(info("dir/", mode=0o40755), b""), (info("link", mode=0o120777), b"dir"),
                          (info("dir/empty.txt"), b"")])
    archive("utf8-flag.zip", [(info("\u041f\u0440\u0438\u0432\u0435\u0442.txt"), b"flagged")])
    # A name in a DOS code page without the UTF-8 flag: written in ASCII, then swapped in place.
    archive("legacy-name.zip", [(info("Privet.txt"), b"code page 866")])
    path = os.path.join(OUT, "legacy-name.zip")
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data.replace(b"Privet", "\u041f\u0440\u0438\u0432\u0435\u0442".encode("cp866")))


if __name__ == "__main__":
    main()
