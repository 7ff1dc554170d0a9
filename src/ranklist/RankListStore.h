#pragma once

#include "common/DbResult.h"
#include "ranklist/RankQueries.h"
#include "ranklist/RankRules.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Storing a computed rank list: the one place a rank list is written, for
// the rank cards to read.
namespace ranklist {

// Replaces the stored rank list of the selection with the computed rows, in
// one transaction on the main connection. Only rows of the selection's
// divisions are filed; the selection is the one the rows were computed for,
// and `read` what they were computed from. When any set of `read` is no
// longer as it was read (another workstation changed a mark, a placement,
// the allotment or the bands, or saved the list meanwhile), or was read for
// another selection, nothing is written and the result is a
// changedMeanwhile failure saying RankListChangedText().
common::DbResult SaveRankList(QSqlDatabase main, const Selection &selection,
    const QList<ResultRow> &rows, const RankInputs::Read &read);
QString RankListChangedText();

} // namespace ranklist
