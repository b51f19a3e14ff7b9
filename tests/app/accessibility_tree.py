"""Starts zuv with accessibility on, finds it in the AT-SPI registry and checks what a
screen reader would say about each control. Run inside a session bus of its own.
Usage: accessibility_tree.py ZUV_PROGRAM LANG"""
import os
import subprocess
import sys
import time

import pyatspi

program, lang = sys.argv[1], sys.argv[2]
russian = lang.startswith("ru")

# What each language's reader must hear, one column a language: the controls' roles and
# names, then the multipliers' captions, the patterns of their names and the picture's name.
ROLES = ["text", "text", "push button", "push button", "push button", "push button", "push button",
         "check box", "radio button"]
TEXTS = {
    True: {
        "names": ["Размер окна в пикселях", "Вариант анимации", "Окно больше на 50 пикселей",
                  "Окно меньше на 50 пикселей", "Старт !", "Выход", "О авторе", "Во весь экран",
                  "Не изменять цвета"],
        "captions": ["Красный-", "Зеленый-", "Голубой-"],
        "drives": ["синий байт", "красный байт", "зелёный байт"],
        "patterns": ["Множитель «%s»", "Калькулятор для множителя «%s»", "Изменять «%s» в процессе"],
        "picture": "Спираль Зув: щелчок или Escape останавливает анимацию",
        "labels": ["Вариант", "Размер"],
    },
    False: {
        "names": ["Window size in pixels", "Animation variant", "Window 50 pixels larger",
                  "Window 50 pixels smaller", "Start !", "Exit", "About", "Full screen", "Keep the colours"],
        "captions": ["Red-", "Green-", "Blue-"],
        "drives": ["the blue byte", "the red byte", "the green byte"],
        "patterns": ["Multiplier “%s”", "Calculator for multiplier “%s”", "Change “%s” while running"],
        "picture": "Zuv's spiral: a click or Escape stops the animation",
        "labels": ["Variant", "Size"],
    },
}[russian]
names = list(zip(ROLES, TEXTS["names"]))
kr, zel, gol = TEXTS["captions"]
multiplier, calculator, drift = TEXTS["patterns"]
picture = TEXTS["picture"]
drives = dict(zip(TEXTS["captions"], TEXTS["drives"]))
# The start-up values 0, 1 and 250 and the colours they give their bytes.
colours = {kr: ["#000000", "#000000"], zel: ["#010000", "#FF0000"], gol: ["#00FA00", "#000600"]}
for caption in (kr, zel, gol):
    names += [("text", multiplier % caption), ("push button", calculator % caption),
              ("radio button", drift % caption)]

env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG=lang)
zuv = subprocess.Popen([program], env=env)
failures = []


def fail(text):
    failures.append(text)
    print(f"{lang}: {text}", file=sys.stderr)


def nodes(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from nodes(node.getChildAtIndex(i), depth + 1)


def find_application():
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == zuv.pid:
                # Present once the window's controls are.
                if any(n.getRoleName() == "push button" for n in nodes(app)):
                    return app
        if zuv.poll() is not None:
            break
        time.sleep(0.2)
    return None


try:
    app = find_application()
    if app is None:
        fail("zuv did not appear in the accessibility tree")
    else:
        seen = [(n.getRoleName(), n.name, n.description, n) for n in nodes(app)]
        for role, name in names:
            if not any(r == role and n == name for r, n, _, _ in seen):
                fail(f"no {role} named {name!r}")
        # Every control says what it is for.
        controls = {"push button", "text", "combo box", "radio button", "check box"}
        for role, name, _, _ in seen:
            if role in controls and not name.strip():
                fail(f"a {role} without a name")
        radios = [n for r, n, _, _ in seen if r == "radio button"]
        if len(radios) != len(set(radios)):
            fail(f"radio buttons of the same name: {radios}")
        # The picture: what it shows and how to stop it.
        if not any(n == picture for _, n, _, _ in seen):
            fail(f"no picture named {picture!r}")
        # Each multiplier's description: the byte it drives and the colours of its value.
        for caption in (kr, zel, gol):
            edits = [(d, node) for r, n, d, node in seen if r == "text" and n == multiplier % caption]
            if not edits:
                continue
            description = edits[0][0]
            if drives[caption] not in description or not all(c in description for c in colours[caption]):
                fail(f"{caption}: description {description!r}")
        # The labels are the buddies of their edits.
        variant, size = TEXTS["labels"]
        # Qt names a combo box by its text on Linux: the label's relation names it.
        variant_box = [n for r, n, _, _ in seen if r == "combo box"]
        for label_text, edit_name in [(kr, multiplier % kr), (zel, multiplier % zel), (gol, multiplier % gol),
                                      (size, names[0][1]), (variant, variant_box[0] if variant_box else None)]:
            labels = [node for r, n, _, node in seen if r == "label" and n == label_text]
            if not labels:
                fail(f"no label {label_text!r}")
                continue
            targets = []
            for relation in labels[0].getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                    targets += [relation.getTarget(i).name for i in range(relation.getNTargets())]
            if edit_name not in targets:
                fail(f"label {label_text!r} labels {targets}, not {edit_name!r}")
finally:
    # SIGTERM closes the window as a logout does; the program ends normally, so a sanitizer's
    # report at the end shows as a failure here.
    zuv.terminate()
    try:
        status = zuv.wait(20)
        if status != 0:
            fail(f"zuv ended with status {status}")
    except subprocess.TimeoutExpired:
        zuv.kill()
        fail("zuv did not end on SIGTERM")

if failures:
    sys.exit(1)
print(f"{lang}: every control has its name")
