#!/usr/bin/env python3
"""The web build (build/web/) in headless Chromium, against the native build.

    tests/web/web_page_test.py NATIVE_SNIPER WEB_FOLDER [unittest options]

- the page reaches the main menu;
- every script of examples/ run through the page's JavaScript entry (sniper.runScript) gives
  the transcript the native `sniper --headless --fresh --seed S --script -` writes, byte for
  byte, for two seeds (no answer needs a tolerance today: both builds print floats as the
  shortest text that reads back, and the engine's sums come out the same; a line that ever
  differs only in a float's last digits would be named in FLOAT_TOLERANT below);
- a touch on the fire button in a mission makes the kit fire;
- a value written before a reload is there after it (the save in IndexedDB);
- a second tab of the same game is refused.

Exits 77 (ctest's skip) with one line saying why when Chromium or the web build is missing.
"""

import json
import os
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import webpage  # noqa: E402

SKIP = 77
SEEDS = (1, 7)
# Transcript lines (by script and a substring) whose floats may differ in their last digits,
# and the relative tolerance they are compared within. None needs one today.
FLOAT_TOLERANT = {}
# The fire button of the mission's heads-up display, in CSS pixels of a 1280x720 page: canvas
# (540, -220) from the centre of a 1280x720 canvas.
FIRE_BUTTON = (1180, 580)

NATIVE = None
WEB = None


def native_transcript(script_text, seed):
    run = subprocess.run(
        [NATIVE, "--headless", "--fresh", "--seed", str(seed), "--script", "-"],
        input=script_text.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return run.stdout.decode(), run.returncode


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = webpage.Server(WEB).__enter__()
        cls.browser = webpage.Browser().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def open(self, query="", width=1280, height=720, mobile=False):
        page = self.browser.open(self.server.url + "index.html" + query, width, height,
                                 mobile=mobile)
        page.wait_for("window.sniper && window.sniper.state !== 'loading'", timeout=120)
        return page

    def close(self, page):
        self.browser.call("Target.closeTarget", {"targetId": page.target})

    def test_the_page_reaches_the_main_menu(self):
        page = self.open("?fresh")
        self.assertEqual(page.evaluate("sniper.state"), "running",
                         page.evaluate("sniper.message"))
        # The start-up scene hands over to the menu on its own, a few frames in.
        page.wait_for("sniper.console('scene') === 'MainMenu\\n'", timeout=30)
        self.close(page)

    def test_the_examples_give_the_native_transcripts(self):
        page = self.open("?console")
        examples = sorted(f for f in os.listdir(os.path.join(ROOT, "examples"))
                          if f.endswith(".txt"))
        self.assertTrue(examples)
        for name in examples:
            with open(os.path.join(ROOT, "examples", name)) as source:
                script = source.read()
            for seed in SEEDS:
                with self.subTest(script=name, seed=seed):
                    expected, status = native_transcript(script, seed)
                    web = page.evaluate("sniper.runScript(%s, %d)" % (json.dumps(script), seed),
                                        timeout=600)
                    self.assertEqual(web["status"], status, web["err"])
                    self.compare(name, web["out"], expected)
        self.close(page)

    def compare(self, name, web, native):
        if web == native:
            return
        web_lines, native_lines = web.split("\n"), native.split("\n")
        self.assertEqual(len(web_lines), len(native_lines), "line counts differ")
        for number, (w, n) in enumerate(zip(web_lines, native_lines), 1):
            if w == n:
                continue
            tolerance = next((t for (script, text), t in FLOAT_TOLERANT.items()
                              if script == name and text in n), None)
            self.assertIsNotNone(tolerance, "line %d differs:\n web:    %s\n native: %s"
                                 % (number, w, n))
            self.assertTrue(floats_close(w, n, tolerance), "line %d: %s vs %s" % (number, w, n))

    def test_a_touch_on_the_fire_button_fires(self):
        page = self.open("?fresh", mobile=True)
        page.evaluate("sniper.console('mission start 1\\nadvance seconds 3')")
        page.frames(10)
        before = json.loads(page.evaluate("sniper.console('kit player')"))
        page.evaluate("sniper.console('kit effects clear')")
        page.touch("touchStart", [(FIRE_BUTTON[0], FIRE_BUTTON[1], 1)])
        page.frames(20)
        page.touch("touchEnd", [])
        page.frames(5)
        after = json.loads(page.evaluate("sniper.console('kit player')"))
        effects = json.loads(page.evaluate("sniper.console('kit effects')"))
        muzzles = [e for e in effects if e.get("kind") == "muzzle" and e.get("byPlayer")]
        self.assertTrue(muzzles, "no shot went off: %s" % effects)
        self.assertLess(after["magazine"], before["magazine"])
        # A touch beside every control is no shot.
        page.evaluate("sniper.console('kit effects clear')")
        page.touch("touchStart", [(640, 100, 2)])
        page.frames(10)
        page.touch("touchEnd", [])
        page.frames(5)
        effects = json.loads(page.evaluate("sniper.console('kit effects')"))
        self.assertFalse([e for e in effects if e.get("kind") == "muzzle" and e.get("byPlayer")])
        self.close(page)

    def test_a_reload_keeps_the_save_and_a_second_tab_is_refused(self):
        page = self.open()
        self.assertEqual(page.evaluate("sniper.state"), "running", page.evaluate("sniper.message"))
        saves = page.evaluate("sniper.saves")
        self.assertEqual(page.evaluate("sniper.console('store set int WebProbe 4242')"), "ok\n")
        # The store commits the value at a frame's end; only a sync begun after that commit
        # holds it, and flush waits for one that begins after any in flight.
        page.frames(5)
        page.wait_for("sniper.saves > %d" % saves, timeout=30)
        page.evaluate("sniper.flush()")

        second = self.open()
        self.assertEqual(second.evaluate("sniper.state"), "refused")
        self.assertIn("already running", second.evaluate("sniper.message"))
        self.close(second)

        page.evaluate("window.beforeReload = true")
        page.reload()
        page.wait_for("!window.beforeReload && window.sniper && window.sniper.state !== 'loading'",
                      timeout=120)
        self.assertEqual(page.evaluate("sniper.state"), "running", page.evaluate("sniper.message"))
        self.assertEqual(page.evaluate("sniper.console('store get WebProbe')"), "4242\n")
        self.close(page)


def floats_close(a, b, tolerance):
    wa, wb = a.replace(",", " ").split(), b.replace(",", " ").split()
    if len(wa) != len(wb):
        return False
    for x, y in zip(wa, wb):
        if x == y:
            continue
        try:
            fx, fy = float(x.strip('[]{}":')), float(y.strip('[]{}":'))
        except ValueError:
            return False
        if abs(fx - fy) > tolerance * max(abs(fx), abs(fy), 1e-30):
            return False
    return True


def main():
    global NATIVE, WEB
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    NATIVE, WEB = sys.argv[1], sys.argv[2]
    if not webpage.find_chromium():
        print("web page test skipped: no chromium (the optional web group: "
              "scripts/install-deps web)")
        sys.exit(SKIP)
    if not os.path.isfile(os.path.join(WEB, "sniper.wasm")):
        print("web page test skipped: no web build in %s (make web builds it)" % WEB)
        sys.exit(SKIP)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
