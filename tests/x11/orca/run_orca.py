"""Starts Debian's Orca for a walk: its own settings directory, Italian messages, speech into
the log of speechlog.py, no braille, no sound.

Orca's own launcher refuses to start while any other Orca of the same user runs, and its
--replace kills them; a walk must do neither to whatever else runs on the machine, so this
calls Orca's main directly.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orca import debug  # noqa: E402

if os.environ.get("ORCA_DEBUG_FILE"):
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(os.environ["ORCA_DEBUG_FILE"], "w")

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
manager.activate(
    os.environ["ORCA_PREFS"],
    {
        "speechServerFactory": "speechlog",
        "speechFactoryModules": ["speechlog"],
        "enableSpeech": True,
        "enableBraille": False,
        "enableBrailleMonitor": False,
        "enableSound": False,
        "enableTutorialMessages": False,
        "speakDescription": True,
        "enableEchoByCharacter": False,
        "enableKeyEcho": False,
    },
)
sys.exit(orca.main())
