#pragma once

#include <QFrame>

// Base of frames embedded in profile dialogs: the dialog hands such a frame its own profile
// lines (FrameEinstellungenSpeichern / FrameEinstellungenLesen) instead of walking into it.
class TFrame : public QFrame {
public:
    using QFrame::QFrame;
};
