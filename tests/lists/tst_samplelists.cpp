// The sample lists: index rules, pre-allocation, storing at the head and after stepping back, depth
// searches, bounded copies, waves shared between lists, the less used helpers and the lock of the
// list sets.
#include "core/SampleDataList.h"

#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Position of a node in the chain, -1 for null, -2 for a node not in the chain.
int ordinal(const SampleData &list, const SampleNode *node)
{
    if (!node)
        return -1;
    int i = 0;
    // Nodes are matched by address, so two nodes with the same wave and depth are still told
    // apart.
    for (SampleNode *p = list.HeadNode; p; p = p->Next, ++i) {
        if (p == node)
            return i;
    }
    return -2;
}

// Counts by following the links alone, which makes it an independent check on NodeTotal and
// SampleTotal. Nodes that are allocated but not yet filled are counted too.
int chainLength(const SampleData &list)
{
    int n = 0;
    for (SampleNode *p = list.HeadNode; p; p = p->Next)
        ++n;
    return n;
}

std::vector<quint16> flatWave(int n, quint16 v)
{
    return std::vector<quint16>(size_t(n), v);
}

// The sample length must be set before the allocation, because the nodes' buffers get the length
// the list has at that time. Asking for 0 nodes leaves an empty chain. The caller owns the list
// through the returned pointer.
std::unique_ptr<CSampleDataList> preallocated(int nodes, int sampleLen = 16)
{
    auto list = std::make_unique<CSampleDataList>();
    list->SetSampleLen(sampleLen);
    CSampleDataList *one[1] = {list.get()};
    PreallocateSampleLists(one, 1, nodes);
    return list;
}

// Stores `count` waves the way the acquisition does it from the head: count 0 then 1, 2 ...
void storeFromHead(CSampleDataList &list, int count)
{
    for (int i = 0; i < count; ++i) {
        // StoreWave takes the place of the wave from this global: 0 means the head, a later count
        // the node after the current one. The waves get the values 100, 101, 102 and so on, at
        // depths 0.1 apart.
        gStoredSteps = i;
        auto w = flatWave(list.GetSampleLen(), quint16(100 + i));
        QVERIFY(list.StoreWave(w.data(), 0.1f * float(i), 0.0f));
    }
}

} // namespace

class TestSampleLists : public QObject
{
    Q_OBJECT
private slots:
    // The step count is a global that the tests change, so it has to start from 0 for each row.
    void init() { gStoredSteps = 0; }

    void freshList()
    {
        CSampleDataList list;
        QCOMPARE(list.GetNode(0), nullptr);
        QCOMPARE(list.GetCurIndex(), 0);
        // NodeTotal is one more than the number of nodes: 1 for an empty list, 8 for a chain of
        // seven.
        QCOMPARE(list.NodeTotal, 1);
        QCOMPARE(list.SampleTotal, 0);
        QCOMPARE(list.GetSampleLen(), 512);
        QCOMPARE(list.Spacing, 100);
        QCOMPARE(list.Interval, 1.0f);
        QCOMPARE(list.GetSpareA(), 0);
        QCOMPARE(list.GetSpareB(), 1);
    }

    void getNodeRules_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("forcedTotal");   // -1: keep the count of stores
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");      // ordinal, -1 null
        QTest::addColumn<bool>("pastTotal");    // the debug line is written
        // While nothing is stored GetNode gives null, even though five nodes are already waiting
        // in the chain.
        QTest::newRow("pre-allocated, nothing stored") << 5 << 0 << -1 << 0 << -1 << false;
        QTest::newRow("pre-allocated, nothing stored, index 3") << 5 << 0 << -1 << 3 << -1 << false;
        QTest::newRow("stored step") << 5 << 3 << -1 << 2 << 2 << false;
        // One index past the last stored wave is still allowed and gives the next free node, if
        // the chain has one.
        QTest::newRow("index equal to the count") << 5 << 3 << -1 << 3 << 3 << false;
        QTest::newRow("negative index gives the head") << 5 << 3 << -1 << -4 << 0 << false;
        QTest::newRow("index equal to the number of nodes") << 3 << 3 << -1 << 3 << -1 << false;
        // The count is forced to 10 over a chain of three. Index 6 passes the check against the
        // count, the walk runs off the end, and the head is returned instead of null.
        QTest::newRow("chain ends before the index") << 3 << 3 << 10 << 6 << 0 << false;
        // Index 4 lies beyond the count of 3 by more than one, so the current node is returned,
        // here the last one stored, although a fifth node exists.
        QTest::newRow("past the count gives the current node") << 5 << 3 << -1 << 4 << 2 << true;
    }
    void getNodeRules()
    {
        QFETCH(int, nodes);
        QFETCH(int, stored);
        QFETCH(int, forcedTotal);
        QFETCH(int, index);
        QFETCH(int, expected);
        QFETCH(bool, pastTotal);
        auto list = preallocated(nodes);
        storeFromHead(*list, stored);
        if (forcedTotal >= 0)
            list->SetSampleTotal(forcedTotal);
        // The iterator is parked on the second node so that a move can be seen. A normal lookup
        // leaves it on the node it returns; a lookup past the count must leave it where it was.
        list->IterFirst();
        list->IterNext();
        SampleNode *iterBefore = list->GetIterNode();
        // The expected message has to be announced before the call. The test then also fails if
        // the line is not written.
        if (pastTotal)
            QTest::ignoreMessage(QtDebugMsg, QByteArray("SampleTotal: ").append(QByteArray::number(list->SampleTotal)));
        SampleNode *got = list->GetNode(index);
        QCOMPARE(ordinal(*list, got), expected);
        if (pastTotal)
            QCOMPARE(list->GetIterNode(), iterBefore);
        else if (got)
            QCOMPARE(list->GetIterNode(), got);
    }

    void curIndex()
    {
        auto list = preallocated(6);
        storeFromHead(*list, 4);
        QCOMPARE(list->GetCurIndex(), 3);
        // GetCurIndex finds its answer by walking the chain with the iterator, so that cursor ends
        // on the current node as a side effect. Callers in the middle of an iteration lose their
        // place.
        QCOMPARE(ordinal(*list, list->GetIterNode()), 3);
        list->CurToIndex(0);
        QCOMPARE(list->GetCurIndex(), 0);
        // The walk stops at the four stored waves, not at the end of the six nodes.
        list->CurNode = nullptr;   // no current node: the walk ends at the count
        QCOMPARE(list->GetCurIndex(), 4);
    }

    void preallocationCount_data()
    {
        QTest::addColumn<float>("depth");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("nodes");
        // There is one node for depth 0 and one for each step: 20 m in steps of 100 mm is 200 + 1.
        // A partial step counts as a whole one, so 20.05 m gives 201 + 1.
        QTest::newRow("20 m at 100 mm") << 20.0f << 100 << 201;
        QTest::newRow("20.05 m at 100 mm keeps the last step") << 20.05f << 100 << 202;
        QTest::newRow("19.9 m, float noise adds nothing") << 19.9f << 100 << 200;
        // As a float 0.3 is slightly more than 0.3, and plain rounding up would make four steps of
        // it. The tolerance keeps it at three, plus the node at depth 0.
        QTest::newRow("0.3 m") << 0.3f << 100 << 4;
        QTest::newRow("1 m at 250 mm") << 1.0f << 250 << 5;
        QTest::newRow("1.1 m at 250 mm") << 1.1f << 250 << 6;
        // A depth or step of zero still gives one node, so the division by the step must not be
        // reached blindly.
        QTest::newRow("no depth") << 0.0f << 100 << 1;
        QTest::newRow("no step") << 20.0f << 0 << 1;
    }
    void preallocationCount()
    {
        QFETCH(float, depth);
        QFETCH(int, step);
        QFETCH(int, nodes);
        QCOMPARE(SampleStepCount(depth, step), nodes);
    }

    void preallocationFillsEveryList()
    {
        CSampleDataList a, b;
        a.SetSampleLen(8);
        b.SetSampleLen(4);
        // The gap in the middle must be skipped without stopping the pass or making it fail. The
        // two lists differ in length so that each is seen to use its own.
        CSampleDataList *set[3] = {&a, nullptr, &b};
        QVERIFY(PreallocateSampleLists(set, 3, 7));
        for (CSampleDataList *l : {&a, &b}) {
            QCOMPARE(chainLength(*l), 7);
            QCOMPARE(l->SampleTotal, 0);
            QCOMPARE(l->NodeTotal, 8);
            // After the allocation the current node is the head, ready for the first store, and
            // both end pointers agree. The waves hold the mid-scale value 2048 until something is
            // written.
            QCOMPARE(l->GetCurNode(), l->HeadNode);
            QCOMPARE(l->TailNode, l->LastNode);
            for (SampleNode *p = l->HeadNode; p; p = p->Next) {
                for (int i = 0; i < l->GetSampleLen(); ++i)
                    QCOMPARE(p->SamData[i], quint16(2048));
            }
        }
    }

    // Ops: p preview re-store of the current node; s store as the acquisition does (count + 1 first);
    // h store with a count of 0; b step back as the acquisition drops a step (count - 1 after);
    // t step back with a count of -1.
    void storeSequence_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("chain");
        QTest::addColumn<QString>("waves");   // first sample of each node, '.' for mid-scale
        QTest::newRow("first store at the head") << 3 << "h" << 1 << 0 << 3 << "a..";
        QTest::newRow("preview then steps after the head") << 4 << "pss" << 2 << 2 << 4 << "pab.";
        // Traced: p fills the head, the two stores put a and b into nodes 1 and 2, b goes back to
        // node 1, and the last store overwrites node 2 with c. The dropped wave leaves no trace
        // and the chain keeps its length.
        QTest::newRow("step back then store again") << 4 << "pssbs" << 2 << 2 << 4 << "pac.";
        // Stepping back from the head leaves no current node and a count of 0. The wave itself
        // stays in the node until the next store replaces it.
        QTest::newRow("step back from the head") << 3 << "hb" << 0 << -1 << 3 << "a..";
        QTest::newRow("head again after stepping back past it") << 3 << "hbh" << 1 << 0 << 3 << "b..";
        // Two nodes hold p and a; the stores of b and c find no free node and append one each, so
        // the chain grows from 2 to 4.
        QTest::newRow("chain used up appends") << 2 << "psss" << 3 << 3 << 4 << "pabc";
        QTest::newRow("nothing pre-allocated") << 0 << "hs" << 2 << 1 << 2 << "ab";
        QTest::newRow("count -1 steps back to the tail") << 4 << "psst" << 1 << 3 << 4 << "pab.";
    }
    void storeSequence()
    {
        QFETCH(int, nodes);
        QFETCH(QString, ops);
        QFETCH(int, total);
        QFETCH(int, current);
        QFETCH(int, chain);
        QFETCH(QString, waves);
        auto list = preallocated(nodes, 4);
        // Remembered so that the check at the end can show that just the appended nodes raised it,
        // and not stores into nodes that were there before.
        const int nodeTotalBefore = list->NodeTotal;
        char next = 'a';
        int stored = 0;
        for (QChar op : ops) {
            // The letter advances only with a store, so the waves read back at the end tell which
            // store reached which node. A preview writes p each time.
            auto w = flatWave(4, quint16(op == 'p' ? 'p' : next));
            switch (op.toLatin1()) {
            case 'p':
                QVERIFY(list->WriteWave(w.data(), 0.0f, 0.0f, 0.0f, 0.0f, 200.0f));
                break;
            case 's':
                // The count is raised before the store, so the first s already runs with 1 and
                // goes to the node after the head.
                gStoredSteps = ++stored;
                QVERIFY(list->StoreWave(w.data(), 0.1f * float(stored), 1.0f));
                ++next;
                break;
            case 'h':
                gStoredSteps = 0;
                QVERIFY(list->StoreWave(w.data(), 0.0f, 1.0f));
                ++next;
                break;
            case 'b':
                list->StepBack();
                // The count drops only after StepBack. In "hb" the call therefore still sees 0 and
                // ends with no current node, while op t sets -1 beforehand and lands on the tail.
                gStoredSteps = --stored;
                break;
            case 't':
                gStoredSteps = -1;
                list->StepBack();
                break;
            }
        }
        QCOMPARE(list->SampleTotal, total);
        QCOMPARE(ordinal(*list, list->GetCurNode()), current);
        QCOMPARE(chainLength(*list), chain);
        // Each appended node adds one to NodeTotal, and stepping back takes none away.
        QCOMPARE(list->NodeTotal, nodeTotalBefore + (chain - nodes));
        QCOMPARE(list->TailNode, list->LastNode);
        QString seen;
        for (SampleNode *p = list->HeadNode; p; p = p->Next)
            seen += p->SamData[0] == 2048 ? QChar('.') : QChar(char(p->SamData[0]));
        QCOMPARE(seen, waves);
    }

    void storeRefusesNoWave()
    {
        auto list = preallocated(2);
        // A null wave is turned down by each way of adding one, and neither the count nor the
        // chain changes. AppendNode has no result to report it and simply does nothing.
        QVERIFY(!list->StoreWave(nullptr, 1.0f, 0.0f));
        QVERIFY(!list->WriteWave(nullptr, 1.0f, 0.0f, 0, 0, 0));
        QCOMPARE(list->SampleTotal, 0);
        QCOMPARE(list->NewNode(nullptr, 1.0f), nullptr);
        QVERIFY(!list->AppendWaveNode(nullptr, 1.0f));
        list->AppendNode(nullptr);
        QCOMPARE(chainLength(*list), 2);
    }

    void storeSetsDepthAndAngle()
    {
        auto list = preallocated(3, 4);
        gStoredSteps = 0;
        auto w = flatWave(4, 7);
        QVERIFY(list->StoreWave(w.data(), 1.25f, 33.0f));
        QCOMPARE(list->HeadNode->Depth, 1.25f);
        QCOMPARE(list->HeadNode->Angle, 33.0f);
        QCOMPARE(list->NodeTotal, 4);   // storing into a pre-allocated node adds no node
    }

    void writeWaveWithoutCurrentAppends()
    {
        // An empty list has no current node to write into, so WriteWave appends one, makes it
        // current and counts it. On a node that exists it would leave the count alone. After depth
        // and angle, its arguments are JudgeAmp, ZeroTime and Gain.
        CSampleDataList list;
        list.SetSampleLen(4);
        auto w = flatWave(4, 9);
        QVERIFY(list.WriteWave(w.data(), 2.5f, 45.0f, 1.5f, 3.0f, 200.0f));
        SampleNode *n = list.GetCurNode();
        QVERIFY(n);
        QCOMPARE(n->Depth, 2.5f);
        QCOMPARE(n->Angle, 45.0f);
        QCOMPARE(n->JudgeAmp, 1.5f);
        QCOMPARE(n->ZeroTime, 3.0f);
        QCOMPARE(n->Gain, 200.0f);
        QCOMPARE(n->Velocity, 1.5f);
        QCOMPARE(list.SampleTotal, 1);
        QCOMPARE(list.NodeTotal, 2);
    }

    void writeWaveRefusesLongWaves()
    {
        auto list = preallocated(2, 16);
        // The refusal must come before anything is written: wave and depth of the head both stay
        // as allocated. A list length of 2048 is still accepted, as copiesAreBounded shows.
        list->SetSampleLen(4096);
        std::vector<quint16> w(4096, 1);
        QVERIFY(!list->WriteWave(w.data(), 3.0f, 0.0f, 0, 0, 0));
        QCOMPARE(list->HeadNode->SamData[0], quint16(2048));
        QCOMPARE(list->HeadNode->Depth, 0.0f);
    }

    // Every copy stays inside the node's buffer, whatever the list's length says later, and a short
    // source is padded instead of read past (the sanitizer build checks the bounds).
    void copiesAreBounded_data()
    {
        QTest::addColumn<int>("allocated");
        QTest::addColumn<int>("listLen");
        QTest::addColumn<int>("srcLen");
        QTest::addColumn<int>("copied");
        // The first row raises the list's length to 2048 over nodes of 512, and the copy has to
        // stop at the node's size. A source length of -1 means the length of the list.
        QTest::newRow("list grew after pre-allocation") << 512 << 2048 << 2048 << 512;
        QTest::newRow("short source is padded") << 16 << 16 << 5 << 5;
        QTest::newRow("source of the list's length") << 16 << 16 << -1 << 16;
    }
    void copiesAreBounded()
    {
        QFETCH(int, allocated);
        QFETCH(int, listLen);
        QFETCH(int, srcLen);
        QFETCH(int, copied);
        auto list = preallocated(2, allocated);
        list->SetSampleLen(listLen);
        // Even where the source is declared as 5 long, the buffer holds 16 values of 1000. Reading
        // too far would therefore show up as 1000 where 2048 is expected.
        std::vector<quint16> w(size_t(std::max(srcLen, listLen)), 1000);
        gStoredSteps = 0;
        QVERIFY(list->StoreWave(w.data(), 1.0f, 0.0f, srcLen));
        // StoreWave made the head current, so the second writer goes over the same node, and the
        // checks below see its result.
        QVERIFY(list->WriteWave(w.data(), 1.0f, 0.0f, 0, 0, 0, srcLen));
        SampleNode *n = list->HeadNode;
        const int cap = SampleNodeCapacity(n, listLen);
        // The capacity is the smaller of what the node was allocated with and what the list says
        // now.
        QCOMPARE(cap, std::min(allocated, listLen));
        for (int i = 0; i < cap; ++i)
            QCOMPARE(n->SamData[i], quint16(i < copied ? 1000 : 2048));
    }

    void seekByDepth_data()
    {
        QTest::addColumn<QList<float>>("depths");
        QTest::addColumn<float>("depth");
        QTest::addColumn<int>("expected");
        // Both depths are cut to whole centimetres: 1.509 and 1.5 both become 150 and match. The
        // search takes the first node from the head that is no deeper than the wanted depth, so
        // 1.52, as 152, doesn't qualify.
        QTest::newRow("truncation to centimetres") << QList<float>{2.0f, 1.509f, 1.0f} << 1.5f << 1;
        QTest::newRow("just above") << QList<float>{2.0f, 1.52f} << 1.5f << -1;
        QTest::newRow("first from the head") << QList<float>{1.0f, 0.5f} << 1.5f << 0;
        QTest::newRow("empty list") << QList<float>{} << 1.5f << -1;
    }
    void seekByDepth()
    {
        QFETCH(QList<float>, depths);
        QFETCH(float, depth);
        QFETCH(int, expected);
        CSampleDataList list;
        list.SetSampleLen(2);
        auto w = flatWave(2, 1);
        for (float d : depths)
            list.AppendWaveNode(w.data(), d);
        SampleNode *before = list.GetCurNode();
        // The Keep form goes first, while the current node is still the last one appended. When
        // nothing is found it leaves that node current, whereas SeekByDepth leaves the list
        // without one.
        QCOMPARE(ordinal(list, list.SeekByDepthKeep(depth)), expected);
        if (expected < 0)
            QCOMPARE(list.GetCurNode(), before);
        QCOMPARE(ordinal(list, list.SeekByDepth(depth)), expected);
        QCOMPARE(ordinal(list, list.GetCurNode()), expected);
    }

    void findNodeByDepth_data()
    {
        QTest::addColumn<QList<float>>("depths");
        QTest::addColumn<float>("depth");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("current");
        // The match is returned but not made current: the search puts the current node back to the
        // head. 1.99 is 14 mm away and fails, 2.0 is 4 mm away and fits.
        QTest::newRow("within 5 mm") << QList<float>{1.99f, 2.0f} << 2.004f << 1 << 0;
        // A failed search returns the head, not null, so a caller can't tell it from a match on
        // the first node without comparing depths.
        QTest::newRow("no match gives the head") << QList<float>{1.99f, 2.1f} << 2.004f << 0 << 0;
        QTest::newRow("negative depth keeps the current") << QList<float>{1.0f, 2.0f} << -1.0f << 1 << 1;
        QTest::newRow("empty list") << QList<float>{} << 2.0f << -1 << -1;
    }
    void findNodeByDepth()
    {
        QFETCH(QList<float>, depths);
        QFETCH(float, depth);
        QFETCH(int, expected);
        QFETCH(int, current);
        CSampleDataList list;
        list.SetSampleLen(2);
        auto w = flatWave(2, 1);
        for (float d : depths)
            list.AppendWaveNode(w.data(), d);
        QCOMPARE(ordinal(list, list.FindNodeByDepth(depth)), expected);
        QCOMPARE(ordinal(list, list.GetCurNode()), current);
    }

    void cursors()
    {
        CSampleDataList list;
        list.SetSampleLen(2);
        auto w = flatWave(2, 1);
        for (int i = 0; i < 3; ++i)
            list.AppendWaveNode(w.data(), float(i));
        QCOMPARE(list.GetCurDepth(), 2.0f);
        QCOMPARE(list.GetFirstDepth(), 0.0f);
        // At the last node there is nowhere to go: CurMoveNext reports it with null, while CurNext
        // silently stays on the node.
        QVERIFY(!list.CurMoveNext());
        list.CurNext();
        QCOMPARE(ordinal(list, list.GetCurNode()), 2);
        QCOMPARE(ordinal(list, list.CurMovePrev()), 1);
        list.SaveCur();
        list.CurPrev();
        // From node 1 the first step reaches the head and the second must stay there.
        list.CurPrev();
        QCOMPARE(ordinal(list, list.GetCurrent()), 0);
        QCOMPARE(list.CurMovePrev(), nullptr);
        list.RestoreCur();
        QCOMPARE(ordinal(list, list.GetCurNode()), 1);
        // With true the count drops to 1, but the nodes are kept: the iterator and CurToLast still
        // reach them below.
        list.ToFirst(true);
        QCOMPARE(list.SampleTotal, 1);
        list.IterFirst();
        QCOMPARE(ordinal(list, list.IterMoveNext()), 1);
        QCOMPARE(ordinal(list, list.IterMovePrev()), 0);
        QCOMPARE(list.IterMovePrev(), nullptr);
        list.CurToLast();
        QCOMPARE(ordinal(list, list.GetCurNode()), 2);
        QCOMPARE(list.GetCurDepthInt(), 2);
    }

    void removeCurrentTail()
    {
        CSampleDataList list;
        list.SetSampleLen(2);
        auto w = flatWave(2, 1);
        list.AppendWaveNode(w.data(), 1.0f);
        list.AppendWaveNode(w.data(), 2.0f);
        list.CurToIndex(0);
        // Only the last node may be removed, and only while it is current; from elsewhere the call
        // changes nothing.
        QVERIFY(!list.RemoveCurTail());   // not the tail
        list.CurToLast();
        // The saved cursor points at the node about to be freed, so removing it has to clear that
        // pointer as well.
        list.SaveCur();
        QVERIFY(list.RemoveCurTail());
        QCOMPARE(chainLength(list), 1);
        QCOMPARE(list.TailNode, list.HeadNode);
        QCOMPARE(list.GetCurNode(), list.HeadNode);
        QCOMPARE(list.SavedNode, nullptr);   // never left pointing at a freed node
        QCOMPARE(list.SampleTotal, 1);
        // Taking away the only node must reset the head and both end pointers along with the
        // count, leaving an empty list.
        QVERIFY(list.RemoveCurTail());
        QCOMPARE(list.HeadNode, nullptr);
        QCOMPARE(list.TailNode, nullptr);
        QCOMPARE(list.LastNode, nullptr);
        QCOMPARE(list.SampleTotal, 0);
    }

    void writeAtWholeDepth()
    {
        CSampleDataList list;
        list.SetSampleLen(2);
        auto w = flatWave(2, 1);
        for (int d = 1; d <= 4; ++d)
            list.AppendWaveNode(w.data(), float(d));
        auto v = flatWave(2, 77);
        // The search starts at the current node, depth 2, and the flag gives its direction: true
        // towards the tail, false towards the head. Depth 4 is thus found only with true, and
        // depth 1 with false.
        list.CurToIndex(1);
        QVERIFY(list.WriteWaveAtDepth(v.data(), 4, true));
        QVERIFY(!list.WriteWaveAtDepth(v.data(), 4, false));
        QVERIFY(list.WriteWaveAtDepth(v.data(), 1, false));
        QCOMPARE(list.GetNode(3)->SamData[1], quint16(77));
        QCOMPARE(list.GetNode(0)->SamData[1], quint16(77));
        // The current node was only the starting point and keeps its wave.
        QCOMPARE(list.GetNode(1)->SamData[1], quint16(1));
    }

    void otherAdds()
    {
        CSampleDataList list;
        list.SetSampleLen(3);
        QVERIFY(list.AppendMidNode(1.5f));
        QCOMPARE(list.GetCurNode()->SamData[2], quint16(2048));
        QCOMPARE(list.GetCurNode()->Depth, 1.5f);
        auto w = flatWave(3, 5);
        QVERIFY(list.AddWaveNodeGZ(w.data(), 2.0f, 0.5f, 300.0f, 7.0f));
        QCOMPARE(list.GetCurNode()->Gain, 300.0f);
        QCOMPARE(list.GetCurNode()->ZeroTime, 7.0f);
        SampleNode *n = list.GetCurNode();
        n->ArrivalIndex = 40;
        // The node is already in the chain, so it is not linked a second time: its wave and
        // arrival index are reset, and its place and neighbours stay.
        QVERIFY(list.AddNode(n));   // reset in place
        QCOMPARE(n->ArrivalIndex, 0);
        QCOMPARE(n->SamData[0], quint16(2048));
        QCOMPARE(chainLength(list), 2);
        QCOMPARE(n->Prev, list.HeadNode);
    }

    // Two lists holding the same waves (as a read file leaves them): whatever writes into one list's
    // wave gives that node a copy of its own first, and the other list keeps the wave as it was.
    void sharedWaveWriteLeavesOtherList_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("deleteWriterFirst");
        // Five ways of writing, each with both orders of deletion, give ten rows.
        for (const char *w : {"store", "write", "write at depth", "reset node", "own then poke"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, writer's list dropped first").arg(w))) << w << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, other list dropped first").arg(w))) << w << false;
        }
    }
    void sharedWaveWriteLeavesOtherList()
    {
        QFETCH(QString, writer);
        QFETCH(bool, deleteWriterFirst);
        constexpr int kLen = 4;
        auto a = std::make_unique<CSampleDataList>();
        auto b = std::make_unique<CSampleDataList>();
        a->SetSampleLen(kLen);
        b->SetSampleLen(kLen);
        {
            SampleWaveFiller waves(kLen);
            for (int d = 1; d <= 2; ++d) {
                // A room is filled first, then committed, then handed to the lists. Both nodes get
                // the same address, and each holds a reference to the block.
                quint16 *room = waves.Next();
                QVERIFY(room);
                std::fill(room, room + kLen, quint16(10 * d));
                waves.Commit();
                QVERIFY(a->AddSharedWaveNode(room, kLen, waves.Block(), float(d), 0.0f, 1.0f, 100.0f));
                QVERIFY(b->AddSharedWaveNode(room, kLen, waves.Block(), float(d), 0.0f, 1.0f, 100.0f));
            }
        }   // the filler's own reference is gone: the nodes keep the block alive
        SampleNode *an = a->HeadNode;
        QCOMPARE(an->SamData, b->HeadNode->SamData);
        QVERIFY(an->SharedWave);
        QCOMPARE(an->Next->SamData, an->SamData + kLen);

        auto w = flatWave(kLen, 77);
        if (writer == QLatin1String("store")) {
            // A count of 0 directs the store to the head, the node whose wave is shared.
            gStoredSteps = 0;
            QVERIFY(a->StoreWave(w.data(), 1.0f, 0.0f));
        } else if (writer == QLatin1String("write")) {
            // Appending left the last node current, so the head has to be chosen by hand.
            a->CurNode = an;
            QVERIFY(a->WriteWave(w.data(), 1.0f, 0.0f, 0, 0, 0));
        } else if (writer == QLatin1String("write at depth")) {
            a->CurNode = an;
            QVERIFY(a->WriteWaveAtDepth(w.data(), 1, true));
        } else if (writer == QLatin1String("reset node")) {
            QVERIFY(a->AddNode(an));
            // A reset leaves mid-scale values, so the expected wave changes with the writer.
            w = flatWave(kLen, 2048);
        } else {
            // This is the call to make before poking samples directly: it swaps a shared wave for
            // a private copy and returns the buffer to write to.
            quint16 *own = OwnSampleNodeWave(an);
            QVERIFY(own);
            std::fill(own, own + kLen, quint16(77));
        }
        // The node stays the same object in the same place; only its buffer is exchanged, and the
        // reference to the block is given up.
        QCOMPARE(a->HeadNode, an);
        QVERIFY(!an->SharedWave);
        QCOMPARE(an->SamLen, kLen);
        QCOMPARE(std::vector<quint16>(an->SamData, an->SamData + kLen), w);
        QCOMPARE(OwnSampleNodeWave(an), an->SamData);   // own already: the same buffer
        const auto waveOf = [](const SampleNode *p) { return std::vector<quint16>(p->SamData, p->SamData + kLen); };
        const auto checkB = [&] {
            QVERIFY(b->HeadNode->SharedWave);
            QCOMPARE(waveOf(b->HeadNode), flatWave(kLen, 10));
            QCOMPARE(waveOf(b->HeadNode->Next), flatWave(kLen, 20));
        };
        checkB();
        // The split concerns one node only: its neighbour in the same list still shows its old
        // wave.
        QCOMPARE(waveOf(an->Next), flatWave(kLen, 20));
        // Either list may go first and the other still reads its waves (the sanitizer build sees a
        // block freed too early or never).
        if (deleteWriterFirst) {
            a.reset();
            checkB();
        } else {
            b.reset();
            QCOMPARE(waveOf(a->HeadNode), w);
            QCOMPARE(waveOf(a->HeadNode->Next), flatWave(kLen, 20));
        }
    }

    // Rooms follow one another in a block and go on in a new block when one is full; none overlaps.
    void fillerRoomsAcrossBlocks()
    {
        // 349 x 3000 = 1047000 samples fit, and the remaining 1576 are too few for another wave,
        // so they stay unused. A thousand waves then need three blocks of 349, 349 and 302.
        constexpr int kLen = 3000;   // 349 waves per block of 2^20 samples
        CSampleDataList list;
        list.SetSampleLen(kLen);
        QVector<SampleWaveBlock *> blocks;
        {
            SampleWaveFiller waves(kLen);
            QCOMPARE(waves.Next(), waves.Next());   // the same room until it is kept
            for (int k = 0; k < 1000; ++k) {
                quint16 *room = waves.Next();
                QVERIFY(room);
                std::fill(room, room + kLen, quint16(k));
                waves.Commit();
                QVERIFY(list.AppendSharedWaveNode(room, kLen, waves.Block(), float(k)));
                // A block is noted when it differs from the last one, so the vector holds them in
                // order and blocks[k / 349] is the one for wave k: 348 is still in the first, 349
                // in the second.
                if (blocks.isEmpty() || blocks.last() != waves.Block())
                    blocks << waves.Block();
            }
        }
        QCOMPARE(blocks.size(), 3);
        int k = 0;
        for (SampleNode *p = list.HeadNode; p; p = p->Next, ++k) {
            QCOMPARE(p->SamLen, kLen);
            QCOMPARE(p->SharedWave, blocks[k / 349]);
            QCOMPARE(int(p->SamData[0]), k);
            // The first and the last sample both carry the number of the wave, so rooms that
            // overlapped would show a neighbour's number at one end.
            QCOMPARE(int(p->SamData[kLen - 1]), k);
        }
        QCOMPARE(k, 1000);
        // A wave shorter than the list's gets a padded copy, as a copied wave does.
        list.SetSampleLen(kLen + 2);
        QVERIFY(list.AppendSharedWaveNode(list.HeadNode->SamData, kLen, list.HeadNode->SharedWave, 5.0f));
        QVERIFY(!list.TailNode->SharedWave);
        QCOMPARE(list.TailNode->SamLen, kLen + 2);
        QCOMPARE(int(list.TailNode->SamData[kLen - 1]), 0);
        QCOMPARE(int(list.TailNode->SamData[kLen + 1]), 2048);
    }

    void velocityAndDistanceFromOtherList()
    {
        CSampleDataList a, b;
        a.SetSampleLen(2);
        b.SetSampleLen(2);
        a.SetInterval(2.0f);
        auto w = flatWave(2, 1);
        for (int i = 0; i < 3; ++i) {
            a.AppendWaveNode(w.data(), float(i));
            b.AppendWaveNode(w.data(), float(i));
            b.GetCurNode()->Velocity = 1.0f + float(i);
        }
        // The index counts from 0, so 99 with an interval of 2 is a time of (99 + 1) x 2 = 200.
        // The distance is the base plus half the path: 100 + 300 / 2 = 250.
        a.GetNode(0)->ArrivalIndex = 99;   // path 1.5 x 200 = 300
        a.CopyVelocityFrom(&b);
        QCOMPARE(a.GetNode(2)->Velocity, 3.0f);
        // Copying the speeds had just set this one to 1.0, so it is put back to 1.5 for the sums
        // that follow.
        a.GetNode(0)->Velocity = 1.5f;
        a.RecalcDistance(100, 0);
        QCOMPARE(a.GetNode(0)->Distance, 250);
        a.RecalcDistance(100, 5);   // speed 1.5 does not exceed the offset: base only
        QCOMPARE(a.GetNode(0)->Distance, 100);
        // The speed is read from b, but the arrival time and the result belong to a: 10 + 200 / 2
        // = 110.
        a.RecalcDistanceFrom(&b, 10, 0);   // speed 1.0 from b: path 200
        QCOMPARE(a.GetNode(0)->Distance, 110);
        a.RecalcDistanceFrom(&b, 10, 5000);
        QCOMPARE(a.GetNode(0)->Distance, 10);
    }

    void deleteSets()
    {
        CSampleDataList *set[kSectionCount] = {};
        for (auto &l : set)
            l = new CSampleDataList;
        QVERIFY(PreallocateSampleLists(set, kSectionCount, 3));
        // The lists are deleted through the array and each entry is set to null, so that no
        // pointer to a freed list remains.
        DeleteSampleLists(set, kSectionCount);
        for (auto *l : set)
            QCOMPARE(l, nullptr);
    }

    // A paint must wait for a pass and the other way round; the owner may lock again.
    void lockExcludesOtherThreads()
    {
        SampleListsLocker outer;
        {
            // The inner lock is released at the end of its block, and the outer one must still
            // hold: the thread below has to be refused after that.
            SampleListsLocker inner;   // recursive in the same thread
            QVERIFY(inner.isLocked());
        }
        // Starts as true so that the refusal can only come from the thread itself, which gives up
        // after 20 ms. It is read after wait(), when the thread has finished writing it.
        bool gotIt = true;
        QThread *t = QThread::create([&gotIt] {
            SampleListsLocker tryIt(20);
            gotIt = tryIt.isLocked();
        });
        t->start();
        QVERIFY(t->wait(30000));
        delete t;
        QVERIFY(!gotIt);
        // Released by hand before the second thread starts, since the lock would otherwise last to
        // the end of the function and the longer attempt would fail too.
        outer.unlock();
        t = QThread::create([&gotIt] {
            SampleListsLocker tryIt(1000);
            gotIt = tryIt.isLocked();
        });
        t->start();
        QVERIFY(t->wait(30000));
        delete t;
        QVERIFY(gotIt);
    }
};

// The lists need no windows, so the test runs with a core application only and works without a
// display.
QTEST_GUILESS_MAIN(TestSampleLists)
#include "tst_samplelists.moc"
