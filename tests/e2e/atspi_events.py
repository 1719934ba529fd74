"""Prints the accessibility events of the running program that a screen reader speaks from, one
a line as they come: the event, then the source's role, name and description, separated by tabs.
Focus moves, name and description changes, windows activated and alerts shown; only events of the
application named erudan. Runs until it is ended (SIGTERM)."""
import signal
import sys

import pyatspi

EVENTS = (
    "focus:",
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "window:activate",
    "object:state-changed:showing",
)


def on_event(event):
    try:
        if event.type.startswith("object:state-changed") and event.detail1 != 1:
            return  # a focus or showing that ends
        source = event.source
        app = source.getApplication()
        if app is None or app.name != "erudan":
            return
        if event.type == "object:state-changed:showing" and source.getRole() != pyatspi.ROLE_ALERT:
            return
        fields = [event.type, source.getRoleName(), source.name or "", source.description or ""]
    except Exception:  # gone while we looked
        return
    sys.stdout.write("\t".join(f.replace("\t", " ").replace("\n", " ") for f in fields) + "\n")
    sys.stdout.flush()


def main():
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    pyatspi.Registry.start()


main()
