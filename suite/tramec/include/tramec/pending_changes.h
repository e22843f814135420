// Changes that the server refused (another user changed the record meanwhile) stay in their
// client dataset until the clerk saves them again or discards them. Before the suite's
// controls query over them, they ask.
#pragma once

class TClientDataSet;

// True when nothing is pending any longer: nothing was, or the clerk chose to discard them
// (undone; nothing is fetched). False when the clerk keeps them.
bool OfferToDiscardChanges(TClientDataSet& dataSet);
