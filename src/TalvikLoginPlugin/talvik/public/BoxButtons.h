// The buttons of the message boxes a plug-in shows, in the user's language:
// the host's texts for them (the locale table's "XFramePlugin" section)
// made the skin kit's captions for the boxes shown from then on. A box of
// its own captions sets them itself, after.
#pragma once

// Through the plug-in's host; a button without a text of the host's keeps
// the kit's default.
void UseBoxButtonsOfLanguage();
