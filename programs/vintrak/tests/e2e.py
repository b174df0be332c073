#!/usr/bin/env python3
"""End-to-end run of the real vintrak binary on an X server (run it under
xvfb-run). Real key and pointer events through xdotool: open two documents
from the File menu, print the plots in black and white, draw a helical net,
print it, close it and exit. `lp` is a stand-in on PATH that records its
arguments and keeps a copy of the file it was given.

Usage: e2e.py <path to vintrak>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 20.0


def fail(message):
    raise SystemExit("vintrak e2e: " + message)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def windows(title):
    """(id, x, y, width, height) of every mapped window with exactly this
    title; a window found before it is mapped would take no keys."""
    found = []
    for wid in xdotool("search", "--onlyvisible", "--name", "^" + title + "$").split():
        geometry = {}
        for line in xdotool("getwindowgeometry", "--shell", wid).splitlines():
            key, _, value = line.partition("=")
            geometry[key] = int(value)
        if geometry:
            found.append((wid, geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]))
    return found


def poll(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    return None


def wait_for(what, condition):
    result = poll(condition, TIMEOUT)
    if not result:
        fail("timed out waiting for " + what)
    return result


def wait_window(title, width=None):
    def find():
        for w in windows(title):
            if width is None or w[3] == width:
                return w
        return None
    found = wait_for('window "%s"' % title, find)
    time.sleep(0.3)  # let the toolkit finish its first exposure
    return found


def wait_gone(title, width=None):
    wait_for('"%s" to close' % title,
             lambda: not any(width is None or w[3] == width for w in windows(title)))


def keys_at(x, y, *keys):
    # Without a window manager the keyboard follows the pointer.
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)
    xdotool("key", "--delay", "60", *keys)


def menu(spot, keys, what, condition):
    """Walks a menu bar with the keyboard (F10, arrows, Return) until the
    command shows its effect. On a loaded server Motif now and then drops a
    key while it posts a menu; Escape unposts it and the walk starts over."""
    for _ in range(3):
        keys_at(*spot, "F10")
        time.sleep(0.3)
        xdotool("key", "--delay", "150", *keys)
        result = poll(condition, TIMEOUT / 3)
        if result:
            return result
        xdotool("key", "Escape", "Escape")
        time.sleep(0.5)
    fail("the menu did not give " + what)


def replace_text_at(window, text):
    """Types text into the focused text field of a dialog, replacing it."""
    _, x, y, w, h = window
    keys_at(x + w // 2, y + h // 2, "End", "shift+Home")
    xdotool("type", "--delay", "20", text)
    time.sleep(0.1)
    xdotool("key", "Return")


def main():
    binary = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="vintrak-e2e-")
    process = None
    try:
        fake = os.path.join(work, "bin")
        os.mkdir(fake)
        with open(os.path.join(fake, "lp"), "w") as lp:
            lp.write('#!/bin/sh\n'
                     'n=$(($(cat lp.log 2>/dev/null | wc -l) + 1))\n'
                     'for last; do :; done\n'
                     'cp "$last" "printed-$n.ps"\n'
                     'echo "$*" >> lp.log\n')
        os.chmod(os.path.join(fake, "lp"), 0o755)
        documents = []
        for name, count, phi, z in (("first.dat", 12, -22.0, 4.6), ("second.dat", 20, 22.5, 4.55)):
            path = os.path.join(work, name)
            with open(path, "w") as doc:
                doc.write(" ;spi/dat   symmetry\n")
                for i in range(1, count + 1):
                    doc.write("%5d 2%12.4f%12.4f\n" % (i, phi - 0.05 * i, z + 0.01 * i))
            documents.append(path)

        env = dict(os.environ, SHELL="/bin/sh", PATH=fake + os.pathsep + os.environ["PATH"])
        stderr = open(os.path.join(work, "stderr.txt"), "w+")
        process = subprocess.Popen([binary], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=stderr)

        main_window = wait_window("Symmetry Plotter")
        _, mx, my, _, mh = main_window
        # The left edge of the plots, which the centred net window leaves free.
        main_spot = (mx + 40, my + mh // 2)

        def find(title, width=None):
            return lambda: next((w for w in windows(title) if width is None or w[3] == width), None)

        lp_log = os.path.join(work, "lp.log")

        def prints():
            return open(lp_log).read().splitlines() if os.path.exists(lp_log) else []

        for path in documents:
            dialog = menu(main_spot, ["Down", "Return"], "File > Open", find("Open File"))
            time.sleep(0.3)
            replace_text_at(dialog, path)
            wait_gone("Open File")

        menu(main_spot, ["Right", "Right", "Down", "Return"], "Print > Black and White",
             lambda: len(prints()) == 1)

        dialog = menu(main_spot, ["Right", "Return"], "Helical Net", find("Helical Net"))
        time.sleep(0.3)
        replace_text_at(dialog, "40")
        _, nx, ny, nw, nh = wait_window("Helical Net", width=800)
        net_spot = (nx + nw // 2, ny + nh // 2)
        menu(net_spot, ["Return"], "the net's Print", lambda: len(prints()) == 2)
        menu(net_spot, ["Right", "Return"], "the net's Close",
             lambda: not find("Helical Net", 800)())

        menu(main_spot, ["Down", "Down", "Return"], "File > Exit", lambda: process.poll() is not None)
        try:
            status = process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("the program did not end after Exit")
        process = None

        if status != 0:
            fail("exit status %d" % status)
        stderr.seek(0)
        if stderr.read():
            fail("unexpected standard error output")
        printed = prints()
        if printed != ["vintrak.ps", "helicalnet.ps"]:
            fail("lp was called with %r" % printed)
        for copy in ("printed-1.ps", "printed-2.ps"):
            with open(os.path.join(work, copy), "rb") as f:
                if not f.read(4) == b"%!PS":
                    fail(copy + " is not PostScript")
        for spool in ("vintrak.ps", "helicalnet.ps"):
            if os.path.exists(os.path.join(work, spool)):
                fail(spool + " was left behind")
        print("vintrak e2e: passed")
    finally:
        if process is not None:
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
