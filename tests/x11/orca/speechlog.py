"""An Orca speech server that speaks into a file: each utterance is one line of $SPEECH_LOG.

Orca imports it by module name (the setting speechServerFactory); the walks read the file to
learn what a listener would have heard, in the order Orca said it.
"""

import os

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "Speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        if SpeechServer._active is not None:
            SpeechServer._active.shutdown()
            SpeechServer._active = None

    def __init__(self):
        super().__init__()
        self._log = open(os.environ["SPEECH_LOG"], "a", encoding="utf-8", buffering=1)

    def _write(self, kind, text):
        # One utterance a line: line breaks inside it become blanks.
        self._log.write("%s %s\n" % (kind, " ".join(str(text).split())))

    def getInfo(self):
        return ["Speech log", "speechlog"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            self._write("SPEAK", text)

    def speakCharacter(self, character, acss=None):
        self._write("CHAR", character)

    def speakKeyEvent(self, event, acss=None):
        self._write("KEY", getattr(event, "event_string", event))

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _acss in utteranceIterator:
            self._write("SAYALL", context.utterance)

    def shutdown(self):
        if self._log is not None:
            self._log.close()
            self._log = None
