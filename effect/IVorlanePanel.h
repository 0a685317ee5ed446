#pragma once
// What the tape-stop effect does with its panel: it tests the open flag, then only stores values and
// raises flags that the panel's idle tick reads; it never draws or touches a view. The editor's effect
// panel implements it.
//
// Threads: setEnvelopePosition, updateSequencer, notifySeqTrigger and updateScope run on the audio thread
// (or while the effect's lock is held); showLoadedState runs on the thread that loads a state.

#include "framework/IInsertFXPanel.h"

class IVorlanePanel : public virtual IInsertFXPanel {
public:
    // Envelope position 0 (normal speed) ... 1 (stopped) after a piece in a power down or up.
    virtual void setEnvelopePosition(float position) = 0;
    // The sequencer moved on, or the transport started or stopped.
    virtual void updateSequencer() = 0;
    // A sequencer step or a transport stop set the stop state (no parameter changes).
    virtual void notifySeqTrigger(bool stopped) = 0;
    // New scope points are ready.
    virtual void updateScope() = 0;
    // A state load changed every value: the whole panel and its step grid are redrawn.
    virtual void showLoadedState() = 0;
};
