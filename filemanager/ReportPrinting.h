#pragma once
// The print choice of the file manager: checks that printing is on, that the file is a PDF report
// and that a printer is attached, lets the operator pick the printer model, then prints the report
// and its "+2" companion (core/ReportPrint). The result is the message for the operator; empty
// when nothing is to be shown. When only one of the two printed, it says which did and which not.
#include <QString>

class CCtrlInfo;

QString PrintReport(const QString &reportPath, const CCtrlInfo *record);
