"""Dumps the first sheet of an .xls file as JSON, read by xlrd.

Usage: read_xls.py FILE.xls OUT.json
Each cell is null or {"t": "text"|"number"|"date", "v": value,
"f": number format, "b": bold font}; trailing empty cells are dropped.
"""
import json
import sys

import xlrd

KINDS = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date"}


def main(path, out):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                row.append(None)
                continue
            xf = book.xf_list[cell.xf_index]
            row.append({
                "t": KINDS.get(cell.ctype, str(cell.ctype)),
                "v": cell.value,
                "f": book.format_map[xf.format_key].format_str,
                "b": book.font_list[xf.font_index].weight >= 700,
            })
        while row and row[-1] is None:
            row.pop()
        rows.append(row)
    with open(out, "w") as f:
        json.dump({"sheet": sheet.name, "rows": rows}, f)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
