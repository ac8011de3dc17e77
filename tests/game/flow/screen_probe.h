#pragma once
// A screen for tests that counts how often its Open and Close overrides and its
// enable / disable notifications run.
#include "game/flow/content_base.h"

class ScreenProbe : public ContentBase {
public:
    void Open() override {
        ++opens;
        ContentBase::Open();
    }
    void Close() override {
        ++closes;
        ContentBase::Close();
    }
    int opens = 0;
    int closes = 0;
    int enables = 0;
    int disables = 0;

protected:
    void OnEnabled() override { ++enables; }
    void OnDisabled() override { ++disables; }
};
