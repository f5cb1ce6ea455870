"""The private display of scripts/gui-session.sh takes clients that come and go: the
accessibility bus launcher and the screenshots connect and leave while Pellix starts. An X
server that resets when its last client leaves refuses a client that comes during the reset.
Connects and leaves 100 times in a row inside the session; every connection must succeed."""
import ctypes
import ctypes.util
import os
import signal
import sys


def main():
    signal.signal(signal.SIGALRM, lambda *a: sys.exit("FAIL: the display did not answer within 10 s"))
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    refused = 0
    for _ in range(100):
        signal.alarm(10)
        display = x11.XOpenDisplay(None)
        signal.alarm(0)
        if display:
            x11.XCloseDisplay(ctypes.c_void_p(display))
        else:
            refused += 1
    if refused:
        sys.exit(f"FAIL: {refused} of 100 connections to {os.environ.get('DISPLAY')} refused")
    print("100 connections, none refused")


if __name__ == "__main__":
    main()
