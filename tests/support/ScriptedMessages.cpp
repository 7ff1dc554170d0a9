/*
 * Records each message box, then answers it from the queued script; a question with nothing
 * scripted is counted and gets No for a Yes/No box, else Cancel.
 */
#include "support/ScriptedMessages.h"

platform::MsgAnswer ScriptedMessages::show(const platform::MsgRequest &request)
{
    m_shown.append({ request.text, request.buttons, request.icon, request.title });
    // An OK-only box answers OK itself, taking a script entry only when the next one is OK.
    if (request.buttons == platform::MsgButtons::OK
        && (m_script.isEmpty() || m_script.head() != platform::MsgAnswer::OK))
        return platform::MsgAnswer::OK;
    if (m_script.isEmpty()) {
        ++m_unscripted;
        return request.buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::No
                                                              : platform::MsgAnswer::Cancel;
    }
    return m_script.dequeue();
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

void ScriptedMessages::clear()
{
    m_shown.clear();
    m_script.clear();
    m_unscripted = 0;
}
