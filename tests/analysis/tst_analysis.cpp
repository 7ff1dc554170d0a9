#include "AnalysisFixture.h"
class tst_analysis : public QObject, private AnalysisFixture
{
    Q_OBJECT
private slots:
    void init() { startSchool(); }
    void cleanup() { finishSchool(); }
};
QTEST_MAIN(tst_analysis)
#include "tst_analysis.moc"
