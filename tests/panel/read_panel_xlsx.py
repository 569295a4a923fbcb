# Reads a workbook with openpyxl (Debian's python3-openpyxl) and prints, as
# JSON: for each sheet its name, its rows of values (numbers as numbers,
# dates as dd/mm/yyyy), each row's number formats and whether its first cell
# is bold, its filter range, frozen cell, page orientation and fitting and,
# per chart drawn on it, its kind, title, the cell ranges of its series and
# the orientation of its category axis.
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


def orientation(chart):
    try:
        return chart.x_axis.scaling.orientation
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
            "categoryOrientation": orientation(chart),
        })
    props = ws.sheet_properties.pageSetUpPr
    out.append({
        "name": ws.title,
        "rows": [[value(c) for c in row] for row in ws.iter_rows(values_only=True)],
        "formats": [[c.number_format for c in row] for row in ws.iter_rows()],
        "bold": [bool(row[0].font and row[0].font.b) for row in ws.iter_rows()],
        "autofilter": ws.auto_filter.ref,
        "freeze": ws.freeze_panes,
        "orientation": ws.page_setup.orientation,
        "fitToPage": bool(props is not None and props.fitToPage),
        # Absent attributes take the file format's default of 1 page.
        "fitToWidth": 1 if ws.page_setup.fitToWidth is None else int(ws.page_setup.fitToWidth),
        "fitToHeight": 1 if ws.page_setup.fitToHeight is None else int(ws.page_setup.fitToHeight),
        "charts": charts,
    })
json.dump(out, sys.stdout, ensure_ascii=False)
