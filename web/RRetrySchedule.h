// The pauses between a view's attempts to load a page again: 2 s, doubling after every failed
// attempt, at most 60 s. Display-free.
#pragma once

class RRetrySchedule {
public:
    static constexpr unsigned kFirstMs = 2000;
    static constexpr unsigned kLongestMs = 60000;

    // The pause before the next attempt; each call doubles the one after it.
    unsigned Next();
    // The pause Next() returned last; 0 before the first call and after Reset().
    unsigned Current() const { return m_current; }
    // Starts over at the first pause (the page loaded).
    void Reset() { m_current = 0; }

private:
    unsigned m_current = 0;
};
