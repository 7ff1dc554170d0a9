#pragma once

#include "screenkit/SingleNameMaster.h"

namespace masters {

// The salutations put before a teacher's name.
class frmSalutationMaster final : public screenkit::SingleNameMaster
{
    Q_OBJECT

public:
    explicit frmSalutationMaster(QWidget *parent = nullptr);

private:
    void showPicked(int row) override;
    QVariantMap duplicateValues() const override;

    QString m_pickedName; // the name as picked; the duplicate test in Edit leaves it out
};

} // namespace masters
