#!/usr/bin/env python3
"""Writes one list module, JexList_<T>.h and JexList_<T>.cc, per row of the table of list
instances, each an instance of the one list design (JexListDesign.h) under the names of its
element type. A file is rewritten only when its content changes, so adding a row rebuilds only
the new instance.

Usage: JexListGenerate.py TABLE OUTPUT_DIRECTORY
       JexListGenerate.py --rows TABLE    (for the build: each row's element type and header,
                                           as a CMake list)
"""

import os
import sys

STORAGES = ("plain", "reference", "record")
EXTRAS = ("-", "interprocess", "decimal")


class Row:
    def __init__(self, words, where):
        if len(words) != 5:
            sys.exit(f"{where}: a row is five words (element header storage comparable extra), not {words}")
        self.element, self.header, self.storage, comparable, self.extra = words
        if self.storage not in STORAGES:
            sys.exit(f"{where}: storage must be one of {', '.join(STORAGES)}, not {self.storage}")
        if comparable not in ("yes", "builtin", "no"):
            sys.exit(f"{where}: comparable must be yes, builtin or no, not {comparable}")
        if self.extra not in EXTRAS:
            sys.exit(f"{where}: extra must be one of {', '.join(EXTRAS)}, not {self.extra}")
        self.comparable = comparable != "no"
        self.builtin_order = comparable == "builtin"


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if words:
                rows.append(Row(words, f"{path}:{number}"))
    return rows


def operations(row):
    """Each exported operation as (its declaration, its body), in the order the module defines them."""
    t, l = row.element, f"JexList_{row.element}"
    ops = [
        (f"JexList_{t} {l}_makeFromJson(struct json_object *js)", "return handle(Design::makeFromJson(js));"),
        (f"JexList_{t} JexListCreate_{t}(void)", 'return handle(Design::make(__LINE__, __func__, "l"));'),
        (f"void JexListAppendValue_{t}(JexList_{t} list, const {t} value)", "Design::append(of(list), value);"),
        (f"struct json_object *{l}_getJson(const JexList_{t} list)", "return Design::getJson(of(list), Traits::getJson);"),
        (f"uint64_t JexListGetCount_{t}(const JexList_{t} list)", "return Design::count(of(list));"),
        (f"{t} JexListGetValue_{t}(const JexList_{t} list, const uint64_t position)",
         "return Design::value(of(list), position);"),
        (f"char *{l}_getSummary(const JexList_{t} list)", "return Design::summary(of(list));"),
        (f"JexList_{t} JexListCreateWithCount_{t}(const uint64_t count, const {t} value)",
         "return handle(Design::makeWithCount(count, value, __LINE__, __func__));"),
        (f"JexList_{t} JexListCopy_{t}(const JexList_{t} list)", "return handle(Design::copy(of(list), __LINE__, __func__));"),
        (f"{t} *JexListGetData_{t}(const JexList_{t} list)", "return Design::data(of(list));"),
        (f"void JexListForeach_{t}(const JexList_{t} list, const std::function<bool(const {t} value)> &function)",
         "Design::forEach(of(list), function);"),
        (f"void JexListSetValue_{t}(JexList_{t} list, const {t} value, const uint64_t position, bool grow)",
         "Design::set(of(list), value, position, grow);"),
        (f"void JexListInsertValue_{t}(JexList_{t} list, const {t} value, const uint64_t position)",
         "Design::insert(of(list), value, position);"),
        (f"void JexListPrependValue_{t}(JexList_{t} list, const {t} value)", "Design::insert(of(list), value, 1);"),
        (f"void JexListExchangeValues_{t}(JexList_{t} list, const uint64_t positionA, const uint64_t positionB)",
         "Design::exchange(of(list), positionA, positionB);"),
    ]
    if row.comparable:
        ops += [
            (f"void JexListSort_{t}(JexList_{t} list)", "Design::sort(of(list));"),
            (f"bool {l}_areEqual(const JexList_{t} a, const JexList_{t} b)", "return Design::areEqual(of(a), of(b));"),
            (f"bool {l}_isLessThan(const JexList_{t} a, const JexList_{t} b)", "return Design::isLessThan(of(a), of(b));"),
        ]
    ops += [
        (f"void JexListShuffle_{t}(JexList_{t} list, const double chaos)", "Design::shuffle(of(list), chaos);"),
        (f"void JexListReverse_{t}(JexList_{t} list)", "Design::reverse(of(list));"),
        (f"JexList_{t} JexListSubset_{t}(JexList_{t} list, const int64_t start, const int64_t count)",
         "return handle(Design::subset(of(list), start, count, __LINE__, __func__));"),
    ]
    if row.comparable:
        ops += [(f"JexList_{t} JexListRemoveDuplicates_{t}(const JexList_{t} list)",
                 "return handle(Design::removeDuplicates(of(list), __LINE__, __func__));")]
    ops += [
        (f"void JexListRemoveFirstValue_{t}(JexList_{t} list)", "Design::removeAt(of(list), 1);"),
        (f"void JexListRemoveLastValue_{t}(JexList_{t} list)", "Design::removeLast(of(list));"),
        (f"void JexListRemoveAll_{t}(JexList_{t} list)", "Design::removeAll(of(list));"),
        (f"void JexListRemoveValue_{t}(JexList_{t} list, const uint64_t position)", "Design::removeAt(of(list), position);"),
        (f"JexList_{t} {l}_makeFromString(const char *string)", "return handle(Design::makeFromString(string));"),
        (f"char *{l}_getString(const JexList_{t} list)", "return Design::string(of(list), Traits::getJson);"),
        (f"void {l}_retain(const JexList_{t} list)", "JexRetain(list);"),
        (f"void {l}_release(const JexList_{t} list)", "JexRelease(list);"),
    ]
    if row.extra == "interprocess":
        ops += [
            (f"struct json_object *{l}_getInterprocessJson(const JexList_{t} list)",
             f"return Design::getJson(of(list), {t}_getInterprocessJson);"),
            (f"char *{l}_getInterprocessString(const JexList_{t} list)",
             f"return Design::string(of(list), {t}_getInterprocessJson);"),
        ]
    return ops


def header_text(row):
    t = row.element
    lines = [
        "#pragma once",
        f"// The list of {t} elements, generated from the table of list instances: one instance of",
        "// the list design. Positions are 1-based; NULL is the missing list, read as an empty one.",
        "// Elements read out are borrowed; GetData gives the contiguous array itself, valid until the",
        "// list next changes; Foreach stops after the first call that returns false.",
        "",
        f'#include "{os.path.basename(row.header)}"',
        "",
        "#include <json-c/json.h>",
        "",
        "#include <functional>",
        "#include <stdint.h>",
        "",
        f"typedef const struct JexList_{t}_struct *JexList_{t};",
        "",
        'extern "C" {',
        "",
        f"extern const char *JexList_{t}__moduleDetails;",
        "",
    ]
    lines += [f"{declaration};" for declaration, _ in operations(row)]
    lines += ["", '} // extern "C"', ""]
    return "\n".join(lines)


def source_text(row):
    t = row.element
    counted = row.storage != "plain"
    retain = f"{t}_retain(value);" if counted else ""
    release = f"{t}_release(value);" if counted else ""
    lines = [
        f"// Generated from the table of list instances: the list of {t} elements.",
        f'#include "JexList_{t}.h"',
        "",
        '#include "JexListDesign.h"',
        "",
        f"static void JexListDestroy_{t}(void *list);",
        "",
        "namespace {",
        "struct Traits {",
        f"\tusing Element = {t};",
        f'\tstatic constexpr const char *file = "build/type/list/JexList_{t}.cc";',
        f"\tstatic constexpr JexDeallocateFunction destroy = JexListDestroy_{t};",
        f'\tstatic constexpr const char *createName = "JexListCreate_{t}";',
        f"\tstatic void retain([[maybe_unused]] {t} value) {{ {retain} }}",
        f"\tstatic void release([[maybe_unused]] {t} value) {{ {release} }}",
        f"\tstatic {t} makeFromJson(json_object *js) {{ return {t}_makeFromJson(js); }}",
        f"\tstatic constexpr bool keepsDefault = {'true' if row.storage == 'reference' else 'false'};",
        f"\tstatic constexpr bool writesDecimals = {'true' if row.extra == 'decimal' else 'false'};",
        f"\tstatic json_object *getJson({t} value) {{ return {t}_getJson(value); }}",
        f"\tstatic char *getSummary({t} value) {{ return {t}_getSummary(value); }}",
    ]
    if row.comparable:
        less = "a < b" if row.builtin_order else f"{t}_isLessThan(a, b)"
        lines += [
            f"\tstatic bool areEqual({t} a, {t} b) {{ return {t}_areEqual(a, b); }}",
            f"\tstatic bool isLessThan({t} a, {t} b) {{ return {less}; }}",
        ]
    lines += [
        "};",
        "using Design = JexListDesign::Family<Traits>;",
        "using List = Design::List;",
        "",
        f"List *of(JexList_{t} list) {{ return Design::of(list); }}",
        f"JexList_{t} handle(List *list) {{ return reinterpret_cast<JexList_{t}>(list); }}",
        "} // namespace",
        "",
        f"static void JexListDestroy_{t}(void *list) {{ Design::destroy(list); }}",
        "",
        'extern "C" {',
        "",
        f"const char *JexList_{t}__moduleDetails =",
        f'\t"{{ \\"title\\" : \\"List of {t} elements\\", \\"keywords\\" : [ ], \\"version\\" : \\"1.0.0\\", "',
        f'\t"\\"dependencies\\" : [ \\"JexInteger\\", \\"{t}\\" ] }}";',
        "",
    ]
    lines += [f"{declaration} {{ {body} }}" for declaration, body in operations(row)]
    lines += ["", '} // extern "C"', ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as output:
        output.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if sys.argv[1] == "--rows":
        print(";".join(f"{row.element};{row.header}" for row in read_table(sys.argv[2])), end="")
        return
    table, directory = sys.argv[1:]
    os.makedirs(directory, exist_ok=True)
    for row in read_table(table):
        write_if_changed(os.path.join(directory, f"JexList_{row.element}.h"), header_text(row))
        write_if_changed(os.path.join(directory, f"JexList_{row.element}.cc"), source_text(row))


if __name__ == "__main__":
    main()
