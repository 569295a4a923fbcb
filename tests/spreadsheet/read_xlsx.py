"""Dumps the first sheet of an .xlsx file as JSON, from its XML parts.

Usage: read_xlsx.py FILE.xlsx OUT.json
Same cell shape as read_xls.py; numbers are "number" whatever their format.
"""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

M = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
BUILTIN = {0: "General", 1: "0", 2: "0.00", 3: "#,##0", 4: "#,##0.00", 9: "0%", 10: "0.00%", 14: "mm-dd-yy"}


def column_index(ref):
    n = 0
    for ch in ref:
        if ch.isalpha():
            n = n * 26 + ord(ch.upper()) - 64
    return n - 1


def text_of(node):
    return "".join(t.text or "" for t in node.iter(M + "t"))


def main(path, out):
    z = zipfile.ZipFile(path)
    workbook = ET.fromstring(z.read("xl/workbook.xml"))
    name = workbook.find(M + "sheets/" + M + "sheet").get("name")
    styles = ET.fromstring(z.read("xl/styles.xml"))
    formats = dict(BUILTIN)
    for n in styles.findall(M + "numFmts/" + M + "numFmt"):
        formats[int(n.get("numFmtId"))] = n.get("formatCode")
    bold = [f.find(M + "b") is not None for f in styles.findall(M + "fonts/" + M + "font")]
    xfs = [(int(x.get("numFmtId", "0")), int(x.get("fontId", "0")))
           for x in styles.findall(M + "cellXfs/" + M + "xf")]
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        shared = [text_of(si) for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall(M + "si")]

    rows = []
    sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    for row in sheet.findall(M + "sheetData/" + M + "row"):
        r = int(row.get("r")) - 1
        while len(rows) <= r:
            rows.append([])
        cells = rows[r]
        for c in row.findall(M + "c"):
            i = column_index(c.get("r"))
            while len(cells) <= i:
                cells.append(None)
            kind = c.get("t")
            fmt, font = xfs[int(c.get("s", "0"))]
            if kind == "inlineStr":
                cell = {"t": "text", "v": text_of(c)}
            elif kind == "s":
                cell = {"t": "text", "v": shared[int(c.find(M + "v").text)]}
            elif kind in ("str", "b", "e"):
                cell = {"t": kind, "v": c.find(M + "v").text}
            else:
                cell = {"t": "number", "v": float(c.find(M + "v").text)}
            cell["f"] = formats.get(fmt, str(fmt))
            cell["b"] = bold[font]
            cells[i] = cell
    for cells in rows:
        while cells and cells[-1] is None:
            cells.pop()
    with open(out, "w") as f:
        json.dump({"sheet": name, "rows": rows}, f)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
