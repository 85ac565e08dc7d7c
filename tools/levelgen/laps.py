"""The scripted laps of the program tests: python3 tools/levelgen/laps.py writes
tests/app/fixtures/<route>_lap.txt for every route of routes.py and prints the rows of the
scenario table (scene, script, doors-open time, end time, station, kilometres).

The timing is the driving interface's: the slider set to 36 at 0.5 s, the train up to speed
and 939.6 units along at 40 s, then 36 units a second; the brake takes it from 36 to a stand
in 263 units."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")

LAPS = [("MountainTrail", "mountain_trail", "Banff", "over the pass and back to Banff"),
        ("FarmLand", "farm_land", "Denver", "across the plains and back to Denver"),
        ("IndianScene", "indian_scene", "Mathura", "round the plains and back to Mathura"),
        ("Subway", "subway", "City Hall", "through the tubes and back to City Hall"),
        ("Metro", "metro", "Harbour", "along the quays and back to Harbour"),
        ("City", "city", "Boston", "over the elevated line and back to Boston"),
        ("AirportRun", "airport_run", "Terminal 1", "past the runways and back to Terminal 1"),
        ("Desert", "desert", "Tucson", "across the sand and back to Tucson"),
        ("CaliforniaCoast", "california_coast", "Santa Barbara", "along the ocean and back to Santa Barbara"),
        ("Japan", "japan", "Ōmiya", "over the paddies and back to Ōmiya"),
        ("KidsScene", "kids_scene", "Toy Town", "round the playroom and back to Toy Town")]

SPEED, AT_40S, BRAKING = 36.0, 939.6, 263.0
EARLY = 1.2  # the brake bites a little late; this stops the train just short of the platform's middle
# The engines these lines start with brake harder (the toy engine, the subway unit): measured from
# the brake to the stand.
BRAKE_TO_STAND = {"KidsScene": 174.2, "Subway": 174.2}

if __name__ == "__main__":
    for scene, file, station, text in LAPS:
        with open(os.path.join(ROOT, "data", "levels", scene + ".json"), encoding="utf-8") as f:
            level = json.load(f)
        length = level["mainLineLength"]
        stop = [s["distance"] for s in level["stations"] if s["name"] == station][0]
        if scene in BRAKE_TO_STAND:
            brake = round(40 + (length + stop - BRAKE_TO_STAND[scene] - AT_40S) / SPEED, 1)
        else:
            brake = round(40 + (length + stop - BRAKING - AT_40S) / SPEED - EARLY, 1)
        with open(os.path.join(ROOT, "tests", "app", "fixtures", file + "_lap.txt"), "w", encoding="utf-8") as f:
            f.write("# %s: a lap %s just under the speed at which curves derail, a stop at\n" % (scene, text))
            f.write("# %s (the doors stay shut), then the next cars and engine, and back to the menu.\n" % station)
            f.write("0.5  set SpeedSlider 36\n")
            f.write("%.1f pointer down 640 300\n%.1f pointer up 640 300\n" % (brake - 0.5, brake - 0.4))
            f.write("%.1f click BreakButton\n" % brake)
            f.write("%.1f key C\n%.1f key UpArrow\n%.1f key Escape\n" % (brake + 22, brake + 23, brake + 25))
        print('Visit{"%s", "%s_lap.txt", %.1f, %.1f, "%s", false, "EMD SD70", %d, ...}' %
              (scene, file, brake + 19, brake + 29, station, int((length + stop) / 600)))
