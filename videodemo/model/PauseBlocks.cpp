// The pause-block walk shared by the timing and the script clock (rules in the header).
#include "model/PauseBlocks.h"

#include <algorithm>
#include <cmath>

namespace plivet {

namespace {

const QString kInsideBlock = QStringLiteral("Error, Event inside pause block with absolute time\r\n");
const QString kPauseInsideBlock = QStringLiteral("Error, pause inside pause block.\r\n");
const QString kPauseWithoutResume = QStringLiteral("Error, pause without resume.\r\n");

// Script seconds an event occupies before a following relative event.
double occupied(const ScriptEventRecord &e)
{
    return e.Payload.Value > 0 ? e.Payload.Value : 0.0;
}

// Sums of the same lengths taken in another order may differ in the last bit.
bool sameTime(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

void addBlock(std::vector<PauseBlock> &blocks, const PauseBlock &block)
{
    if (!blocks.empty() && sameTime(blocks.back().VideoPos, block.VideoPos) && sameTime(blocks.back().ScriptEnd, block.ScriptStart)) {
        blocks.back().ScriptEnd = block.ScriptEnd;
        blocks.back().Offset = block.Offset;
        return;
    }
    blocks.push_back(block);
}

} // namespace

PauseBlockPlan buildPauseBlocks(const ScriptDocument &script)
{
    PauseBlockPlan plan;
    plan.absTimeBySlot.assign(script.events().size(), -1.0);

    double pauseTotal = 0; // lengths of the blocks closed so far
    double cursor = 0;     // script time at which the next relative event happens
    bool inBlock = false;
    bool untilResume = false;
    double blockStart = 0, blockEnd = 0, blockVideoPos = 0;

    for (const int slot : script.Events_Chain()) {
        const ScriptEventRecord &e = script.at(slot);
        double &absTime = plan.absTimeBySlot[static_cast<size_t>(slot)];

        if (inBlock && !untilResume) {
            const bool reached = e.isTimed() ? pauseTotal + e.Time >= blockStart : cursor >= blockEnd;
            if (reached) {
                inBlock = false;
                pauseTotal += blockEnd - blockStart;
            }
        }

        switch (e.Kind) {
        case EventKind_PauseVideo:
            if (inBlock) {
                plan.report += kPauseInsideBlock;
                break;
            }
            inBlock = true;
            blockStart = e.isTimed() ? pauseTotal + e.Time : cursor;
            blockVideoPos = blockStart - pauseTotal;
            // The clock finds blocks by video position, so they must not go back in the video. A
            // pause placed before the frame of the block ahead of it (relative events that ran past
            // a later timed one) is held at that frame, right after that block.
            if (const double floor = plan.blocks.empty() ? 0.0 : plan.blocks.back().VideoPos; blockVideoPos < floor) {
                blockVideoPos = floor;
                blockStart = pauseTotal + floor;
            }
            cursor = blockStart;
            untilResume = !(e.Payload.Value > 0);
            if (!untilResume) {
                blockEnd = blockStart + e.Payload.Value;
                addBlock(plan.blocks, {blockStart, blockEnd, blockVideoPos, pauseTotal + e.Payload.Value});
            }
            break;
        case EventKind_ResumeVideo:
            if (inBlock && untilResume) {
                inBlock = false;
                pauseTotal += cursor - blockStart;
                addBlock(plan.blocks, {blockStart, cursor, blockVideoPos, pauseTotal});
            }
            break;
        default:
            if (inBlock) {
                if (e.isTimed() || e.Kind == EventKind_SkipSeconds) {
                    plan.report += kInsideBlock;
                    break;
                }
                absTime = cursor;
            } else {
                absTime = e.isTimed() ? pauseTotal + e.Time : cursor;
            }
            cursor = absTime + occupied(e);
            break;
        }
    }

    if (inBlock) {
        if (untilResume)
            plan.report += kPauseWithoutResume;
        else
            pauseTotal += blockEnd - blockStart;
    }
    plan.totalPause = pauseTotal;
    return plan;
}

QString Module1_Script_CalcAbsoluteTimes(ScriptDocument &script)
{
    PauseBlockPlan plan = buildPauseBlocks(script);
    for (const int slot : script.Events_Chain())
        script.at(slot).AbsTime = plan.absTimeBySlot[static_cast<size_t>(slot)];
    return plan.report;
}

} // namespace plivet
