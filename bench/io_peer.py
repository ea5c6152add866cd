#!/usr/bin/env python3
"""The batch's disk work without its own: SETS copies of one set's seven files, written by JOBS
processes, each file made durable on its own (write, fsync) and each set's folder after it, as a
plain script that makes every set whole before the next would. It computes nothing, so what it
takes is what per-file durability costs on this disk: the peer the group commit is measured
against.

Usage: io_peer.py REFERENCE-FOLDER OUT-FOLDER SETS JOBS (prints the wall time in seconds)."""
import os
import sys
import time
from multiprocessing import Pool


def write_set(job):
    reference, out, index = job
    folder = os.path.join(out, f"s{index}")
    os.mkdir(folder)
    for name, data in reference:
        fd = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
        os.write(fd, data)
        os.fsync(fd)
        os.close(fd)
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(fd)
    os.close(fd)


def main():
    reference_folder, out, sets, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    reference = []
    for name in sorted(os.listdir(reference_folder)):
        with open(os.path.join(reference_folder, name), "rb") as f:
            reference.append((name, f.read()))
    os.makedirs(out, exist_ok=True)
    start = time.perf_counter()
    with Pool(jobs) as pool:
        pool.map(write_set, [(reference, out, i) for i in range(sets)], chunksize=16)
    print(f"{time.perf_counter() - start:.3f}")


if __name__ == "__main__":
    main()
