#!/usr/bin/env python3
"""Writes a first view description xml/table-<name>.xml for every table of
xml/database.xml that has none yet (or for all with --force).

A description holds the four parts the table view reads by position:
exports (a "_default" export of every shown column), actions (none),
search templates (none: the built-in default method serves; the main tables'
files have hand-made ones) and the card.
The card lays the table's columns out in two columns of label and field;
the groups marked by comments in database.xml become notebook pages when a
table has more columns than fit on one page. The files are meant to be
edited by hand afterwards: this script only gives every table a start.

Usage: scripts/make-view-descriptions.py [--force] [table ...]
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ROWS_PER_COLUMN = 12
ROW = 26
LABEL_X = (10, 420)
FIELD_X = (140, 550)
FIELD_W = 260


def field_type(name, type_text):
    kind = type_text.split("(")[0].replace("dbtypes.", "")
    kind = kind[0].upper() + kind[1:]
    if kind == "StringType":
        if "email" in name:
            return "EmailField"
        if name in ("www", "website", "internet", "url"):
            return "WWWField"
        return "TextField"
    return {
        "PassType": "PassField",
        "MemoType": "MemoField",
        "IntType": "IntField",
        "CurrencyType": "CurrencyField",
        "DateType": "DateField",
        "BoolType": "BoolField",
        "EnumType": "EnumField",
        "RelationType": "RelationField",
        "BlobType": "NoneField",
    }[kind]


def read_tables():
    """(table name, [(group, column name, type, external name)]) in file order."""
    parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True))
    root = ET.parse(ROOT / "xml" / "database.xml", parser).getroot()
    tables = []
    for table in root.find("database"):
        if table.tag != "table":
            continue
        group = ""
        columns = []
        for child in table:
            if child.tag is ET.Comment:
                text = child.text.strip().split(",")[0]
                # Short comments name a group of columns; longer ones explain.
                if len(text) <= 40 and "_" not in text:
                    group = text
                continue
            columns.append((group, child.get("name"), child.get("type"), child.get("externalname") or child.get("name")))
        tables.append((table.get("name"), columns))
    return tables


def lay_out(parent, columns):
    """Places label and field pairs in two columns; answers the height used."""
    rows = 0
    for i, (_, name, type_text, external) in enumerate(columns):
        side, row = divmod(i, ROWS_PER_COLUMN)
        side = min(side, 1)
        if side == 1:
            row = i - ROWS_PER_COLUMN
        y = 10 + row * ROW
        ET.SubElement(parent, "statictext", label=external, position=f"({LABEL_X[side]}, {y + 3})")
        kind = field_type(name, type_text)
        height = 60 if kind == "MemoField" else 21
        attributes = {"column": name, "type": kind, "position": f"({FIELD_X[side]}, {y})",
                      "size": f"({FIELD_W}, {height})"}
        if kind == "MemoField":
            rows = max(rows, row + 3)
        ET.SubElement(parent, "field", attributes)
        rows = max(rows, row + 1)
    return 10 + rows * ROW + 10


def card_element(columns):
    card = ET.Element("formview")
    shown = [c for c in columns if field_type(c[1], c[2]) != "NoneField"]
    if len(shown) <= 2 * ROWS_PER_COLUMN:
        height = lay_out(card, shown)
        card.set("size", f"(840, {height})")
        return card
    notebook = ET.SubElement(card, "notebook", position="(0, 0)", size="(840, 420)")
    pages = []
    for column in shown:
        if not pages or (column[0] != pages[-1][0] and len(pages[-1][1]) >= 8) or len(pages[-1][1]) >= 2 * ROWS_PER_COLUMN:
            pages.append((column[0], []))
        pages[-1][1].append(column)
    for number, (group, page_columns) in enumerate(pages, 1):
        label = (group[:1].upper() + group[1:]) if group else "General"
        page = ET.SubElement(notebook, "page", label=label)
        lay_out(page, page_columns)
    card.set("size", "(840, 420)")
    return card


def description(table, columns):
    root = ET.Element("view", formviewclass="vexa.gui.FormViewXml", emailenabled="False")
    email = next((c[1] for c in columns if c[1] == "email"), None)
    if email:
        root.set("emailenabled", "True")
        root.set("emailfield", email)
    exports = ET.SubElement(root, "exports")
    default = ET.SubElement(exports, "export", name="_default")
    for _, name, type_text, _ in columns:
        if field_type(name, type_text) not in ("NoneField", "PassField"):
            ET.SubElement(default, "column", name=name)
    ET.SubElement(root, "actions")
    templates = ET.SubElement(root, "templates")
    ET.SubElement(templates, "find")
    ET.SubElement(templates, "collection")
    root.append(card_element(columns))
    ET.indent(root, space="\t")
    return ET.tostring(root, encoding="unicode")


def main(arguments):
    force = "--force" in arguments
    wanted = [a for a in arguments if not a.startswith("--")]
    for table, columns in read_tables():
        if wanted and table not in wanted:
            continue
        path = ROOT / "xml" / f"table-{table.lower()}.xml"
        if path.exists() and not force:
            continue
        path.write_text('<?xml version="1.0" encoding="UTF-8"?>\n' + description(table, columns) + "\n", encoding="utf-8")
        print(f"wrote {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main(sys.argv[1:])
