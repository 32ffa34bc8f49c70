#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files' contents: entries sorted by name, every one
dated SOURCE_DATE_EPOCH (in UTC), plain permissions and no owner or extra fields.

    zip.py OUTPUT.zip FOLDER   (every file under FOLDER, named relative to it)
"""
import os, sys, time, zipfile

output, folder = sys.argv[1:3]
epoch = int(os.environ["SOURCE_DATE_EPOCH"])
# A zip's dates are DOS dates, from 1980 on, to two seconds.
stamp = time.gmtime(max(epoch, 315532800))[:6]
names = sorted(os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/")
               for root, _, files in os.walk(folder) for f in files)
with zipfile.ZipFile(output, "w") as archive:
    for name in names:
        entry = zipfile.ZipInfo(name, stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 3  # Unix, so that the permissions below are read
        entry.external_attr = 0o100644 << 16  # a plain file, rw-r--r--
        with open(os.path.join(folder, name), "rb") as f:
            archive.writestr(entry, f.read(), compresslevel=9)
