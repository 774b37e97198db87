/*
 * Doubles the stored pause up to the limit: 32000 is followed by 60000, not 64000.
 */
#include "RRetrySchedule.h"

unsigned RRetrySchedule::Next() {
    m_current =
        m_current == 0 ? kFirstMs : (m_current >= kLongestMs / 2 ? kLongestMs : m_current * 2);
    return m_current;
}
