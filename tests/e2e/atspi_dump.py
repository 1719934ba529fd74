"""Prints what the accessibility bus says about the running program, one object a line:
role, name, description and (for text objects) the text, separated by tabs. Only the
applications named erudan are walked; objects that vanish meanwhile are skipped."""
import sys

import pyatspi

MAX_DEPTH = 14


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, min(text.characterCount, 500)).replace("\n", " ")


def walk(node, depth, out):
    if depth > MAX_DEPTH:
        return
    try:
        fields = [node.getRoleName(), node.name or "", node.description or "", text_of(node)]
        children = list(node)
    except Exception:  # gone while we looked
        return
    out.append("\t".join(f.replace("\t", " ") for f in fields))
    for child in children:
        if child is not None:
            walk(child, depth + 1, out)


def main():
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "erudan":
            walk(app, 0, out)
    sys.stdout.write("\n".join(out) + "\n")


main()
