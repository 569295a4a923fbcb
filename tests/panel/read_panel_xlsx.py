# Reads a workbook with openpyxl (Debian's python3-openpyxl) and prints, as
# JSON: for each sheet its name, its rows of values (numbers as numbers,
# dates as dd/mm/yyyy) and, per chart drawn on it, its kind, title and the
# cell ranges of its series.
import json
import sys

import openpyxl


def value(v):
    if hasattr(v, "strftime"):
        return v.strftime("%d/%m/%Y")
    return v


def title(chart):
    try:
        return "".join(r.t for p in chart.title.tx.rich.p for r in (p.r or []))
    except AttributeError:
        return None


book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    charts = []
    for chart in ws._charts:
        charts.append({
            "kind": chart.tagname,
            "title": title(chart),
            "series": [s.val.numRef.f for s in chart.series],
            "categories": [(s.cat.strRef or s.cat.numRef).f for s in chart.series if s.cat is not None],
        })
    out.append({
        "name": ws.title,
        "rows": [[value(c) for c in row] for row in ws.iter_rows(values_only=True)],
        "formats": [c.number_format for c in ws[2]] if ws.max_row >= 2 else [],
        "charts": charts,
    })
json.dump(out, sys.stdout, ensure_ascii=False)
