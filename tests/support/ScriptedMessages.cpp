#include "support/ScriptedMessages.h"

MsgAnswer ScriptedMessages::show(const MsgRequest &request)
{
    m_shown.append({ request.text, request.buttons, request.icon, request.title });
    if (request.buttons == MsgButtons::OK
        && (m_script.isEmpty() || m_script.head() != MsgAnswer::OK))
        return MsgAnswer::OK;
    if (m_script.isEmpty()) {
        ++m_unscripted;
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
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
