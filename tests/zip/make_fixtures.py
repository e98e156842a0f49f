#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the archives of the zip tests into fixtures/, each named after what it shows, and checks
each against Python's own reader. Run it again after changing it; the outputs are checked in so
that the tests need no Python.

- encrypted.zip: a stored and a deflated entry under the traditional PKWARE encryption
  (password "secret"), next to a plain entry.
- stub-in-front.zip: a finished archive with a self-extractor stub written in front of it, so
  every offset it records is short by the stub's length.
- jmod-header.zip: the same with the 4-byte header of a .jmod file in front.
- stub-appended.zip: an archive appended to a stub by the writer itself, whose offsets already
  count the stub.
- cp437-names.zip: names in code page 437 without the UTF-8 flag, next to a Shift-JIS name.
- zip64-streamed.zip: entries streamed with forced ZIP64 (24-byte data descriptors), whose
  central records carry a timestamp extra field and no ZIP64 block.
"""
import io
import os
import struct
import calendar
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")
DATE = (2020, 1, 2, 3, 4, 6)
PASSWORD = b"secret"
TEXT = b"the quick brown fox jumps over the lazy dog " * 8


def info(name, compress=zipfile.ZIP_STORED):
    entry = zipfile.ZipInfo(name, date_time=DATE)
    entry.external_attr = 0o100644 << 16
    entry.create_system = 3
    entry.compress_type = compress
    return entry


class Unseekable(io.RawIOBase):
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


def plain_archive(entries, streamed=False, force_zip64=False):
    buffer = io.BytesIO()
    with zipfile.ZipFile(Unseekable(buffer) if streamed else buffer, "w") as zf:
        for entry, data in entries:
            with zf.open(entry, "w", force_zip64=force_zip64) as handle:
                handle.write(data)
    return buffer.getvalue()


# The traditional PKWARE encryption, written out here because Python's zipfile only decrypts.
def _crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = _crc_table()


class ZipCrypto:
    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for byte in password:
            self._update(byte)

    def _crc(self, value, byte):
        return (value >> 8) ^ CRC_TABLE[(value ^ byte) & 0xFF]

    def _update(self, byte):
        k0, k1, k2 = self.keys
        k0 = self._crc(k0, byte)
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = self._crc(k2, k1 >> 24)
        self.keys = [k0, k1, k2]

    def encrypt(self, data):
        out = bytearray()
        for byte in data:
            temp = (self.keys[2] | 2) & 0xFFFF
            out.append(byte ^ (((temp * (temp ^ 1)) >> 8) & 0xFF))
            self._update(byte)
        return bytes(out)


def dos_time_date():
    year, month, day, hour, minute, second = DATE
    return (hour << 11) | (minute << 5) | (second // 2), ((year - 1980) << 9) | (month << 5) | day


def raw_archive(entries):
    """entries: (name, content, method, encrypted). Writes records by hand, flag bit 0 set on
    the encrypted ones."""
    body, central = bytearray(), bytearray()
    mod_time, mod_date = dos_time_date()
    for name, content, method, encrypted in entries:
        crc = zlib.crc32(content)
        data = content
        if method == 8:
            packer = zlib.compressobj(6, zlib.DEFLATED, -15)
            data = packer.compress(content) + packer.flush()
        flags = 0
        if encrypted:
            flags |= 1
            header = bytes(range(11)) + bytes([crc >> 24])
            data = ZipCrypto(PASSWORD).encrypt(header + data)
        name_bytes = name.encode("ascii")
        offset = len(body)
        fields = (20, flags, method, mod_time, mod_date, crc, len(data), len(content))
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, *fields, len(name_bytes), 0)
        body += name_bytes + data
        central += struct.pack("<IH", 0x02014B50, 0x0314) + struct.pack("<HHHHHIII", *fields)
        central += struct.pack("<HHHHHII", len(name_bytes), 0, 0, 0, 0, 0o100644 << 16, offset)
        central += name_bytes
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(body), 0)
    return bytes(body + central + end)


def legacy_names_archive(names):
    """Entries named in single-byte or multi-byte legacy encodings, without the UTF-8 flag: each
    written under an ASCII stand-in of the same length, which is then swapped in place."""
    stand_ins = {}
    for index, (name, encoding) in enumerate(names):
        encoded = name.encode(encoding)
        stand_in = ("legacy%d-" % index).ljust(len(encoded), "x").encode("ascii")
        stand_ins[stand_in] = encoded
    data = plain_archive([(info(s.decode("ascii")), encoding.encode("ascii"))
                          for s, (_, encoding) in zip(stand_ins, names)])
    for stand_in, encoded in stand_ins.items():
        data = data.replace(stand_in, encoded)
    return data


def timestamp_extra():
    return struct.pack("<HHBl", 0x5455, 5, 1, calendar.timegm(DATE + (0, 0, 0)))


def make_all():
    stub = b"#!/bin/sh\necho 'a self-extractor would run here'\nexit 0\n" + bytes(200)
    plain = plain_archive([(info("a.txt"), b"stored bytes"),
                           (info("p/b.txt", zipfile.ZIP_DEFLATED), TEXT)])
    appended = io.BytesIO(stub)
    with zipfile.ZipFile(appended, "a") as zf:
        zf.writestr(info("a.txt"), b"stored bytes")
    streamed = []
    for name, compress in (("s.jpg", zipfile.ZIP_STORED), ("d.jpg", zipfile.ZIP_DEFLATED)):
        entry = info(name, compress)
        entry.extra = timestamp_extra()
        streamed.append((entry, TEXT))
    return {
        "encrypted.zip": raw_archive([("stored.jpg", TEXT, 0, True),
                                      ("deflated.jpg", TEXT, 8, True),
                                      ("plain.txt", b"plain bytes", 0, False)]),
        "stub-in-front.zip": stub + plain,
        "jmod-header.zip": b"JM\x01\x00" + plain,
        "stub-appended.zip": appended.getvalue(),
        "cp437-names.zip": legacy_names_archive(
            [("Größe_ÄÖÜ.txt", "cp437"), ("café.jpg", "cp437"),
             ("Bilder/Straße/Möwe.jpg", "cp437"), ("日本語のファイル名.jpg", "shift_jis")]),
        "zip64-streamed.zip": plain_archive(streamed, streamed=True, force_zip64=True),
    }


def check(name, data):
    with zipfile.ZipFile(io.BytesIO(data)) as zf:
        for entry in zf.infolist():
            if entry.flag_bits & 1:
                assert zf.read(entry, pwd=PASSWORD) == TEXT, name
            else:
                content = zf.read(entry)
                # Python reads names without the UTF-8 flag as code page 437 too.
                if content == b"cp437":
                    assert entry.filename in ("Größe_ÄÖÜ.txt", "café.jpg", "Bilder/Straße/Möwe.jpg")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in make_all().items():
        check(name, data)
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
