#include "activation.h"

namespace vortena {

void Activation::Ask() {
    m_effects.AskRoundTrip(++m_token);
}

void Activation::Settle(Window screen, bool runs, bool reportExpected) {
    m_state = State::Settling;
    m_settling = screen;
    m_runs = runs;
    m_ownReport = !reportExpected;
    m_restoring = false;
    m_candidate = nullptr;
    Ask();
}

void Activation::Run(Window screen) {
    m_remembered = screen;
    m_effects.RunHandler(screen);
}

void Activation::Shown(Window screen, bool reportExpected) {
    // Shown again before its activation ran: that activation is still due.
    const bool stillDue = m_state == State::Settling && m_settling == screen && m_runs;
    const bool runs = screen != m_remembered || stillDue;
    m_remembered = screen;
    Settle(screen, runs, reportExpected);
}

void Activation::Reported(Window screen) {
    switch (m_state) {
        case State::Box:
            m_effects.RaiseBox();
            return;
        case State::Restoring:
            if (screen == m_remembered) {
                m_state = State::Idle;  // the restored screen has the focus
            }
            return;
        case State::Settling:
            if (screen == m_settling) {
                m_ownReport = true;
                if (m_candidate != nullptr) {
                    m_candidate = nullptr;
                    Ask();  // the focus came back: decide on the events after this one
                }
                return;
            }
            // Before the shown screen's own report, a report of another one was sent for an
            // earlier change of focus.
            if (!m_ownReport) {
                return;
            }
            m_candidate = screen;
            Ask();
            return;
        case State::Moving:
            m_candidate = screen;
            Ask();
            return;
        case State::Idle:
            if (screen == m_remembered) {
                return;  // back from another application or a box
            }
            m_state = State::Moving;
            m_candidate = screen;
            Ask();
            return;
    }
}

void Activation::Answered(unsigned token) {
    if (token != m_token) {
        return;  // a later round trip was asked
    }
    if (m_state == State::Settling) {
        const Window shown = m_settling;
        const Window movedTo = m_candidate;
        const bool runs = m_runs;
        m_state = m_restoring && !m_ownReport ? State::Restoring : State::Idle;
        m_settling = nullptr;
        m_candidate = nullptr;
        m_remembered = shown;
        m_effects.Settled(shown);
        if (m_state == State::Restoring) {
            return;  // a restoring settling runs nothing, and other screens' reports wait
        }
        if (runs && m_state == State::Idle && m_remembered == shown) {
            Run(shown);
        }
        // The focus stayed on another screen through the flush: the user moved on, after the
        // shown screen's own activation.
        if (movedTo != nullptr && movedTo != shown && m_state == State::Idle &&
            m_remembered == shown) {
            Run(movedTo);
        }
        return;
    }
    if (m_state == State::Moving) {
        const Window movedTo = m_candidate;
        m_state = State::Idle;
        m_candidate = nullptr;
        if (movedTo != nullptr && movedTo != m_remembered) {
            Run(movedTo);
        }
    }
}

bool Activation::InputWaits(Window screen) const {
    if (m_state == State::Box || screen == nullptr) {
        return false;
    }
    return screen != m_remembered || (m_state == State::Settling && m_runs) ||
           (m_state == State::Moving && m_candidate != nullptr && m_candidate != m_remembered);
}

void Activation::Input(Window screen) {
    if (!InputWaits(screen)) {
        return;
    }
    if (m_state == State::Settling) {
        const Window shown = m_settling;
        const bool runs = m_runs;
        m_state = State::Idle;
        m_settling = nullptr;
        m_candidate = nullptr;
        ++m_token;  // the settling's round trip decides nothing any more
        m_effects.Settled(shown);
        if (runs && m_state == State::Idle) {
            Run(shown);
        }
        if (m_state != State::Idle) {
            return;
        }
    } else if (m_state == State::Moving) {
        // The focus was still on F when the user acted: the user had moved there.
        const Window movedTo = m_candidate;
        m_state = State::Idle;
        m_candidate = nullptr;
        ++m_token;
        if (movedTo != nullptr && movedTo != m_remembered) {
            Run(movedTo);
            if (m_state != State::Idle) {
                return;
            }
        }
    } else if (m_state == State::Restoring) {
        m_state = State::Idle;
    }
    if (screen != m_remembered) {
        Run(screen);
    }
}

void Activation::BoxOpened() {
    m_state = State::Box;
    m_settling = nullptr;
    m_candidate = nullptr;
    ++m_token;
}

void Activation::BoxClosed(Window parent, bool reportExpected, bool restoring) {
    if (parent == nullptr) {
        m_state = State::Idle;
        return;
    }
    m_remembered = parent;
    Settle(parent, false, reportExpected);
    m_restoring = restoring;
}

void Activation::Hidden(Window screen) {
    if (m_state == State::Restoring && m_remembered == screen) {
        m_state = State::Idle;
    }
    if (m_remembered == screen) {
        m_remembered = nullptr;
    }
    if (m_candidate == screen) {
        m_candidate = nullptr;
    }
    if (m_state == State::Settling && m_settling == screen) {
        m_state = State::Idle;
        m_settling = nullptr;
        m_candidate = nullptr;
        ++m_token;
    }
}

}  // namespace vortena
