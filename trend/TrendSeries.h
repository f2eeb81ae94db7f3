// SPDX-License-Identifier: MIT
#pragma once

#include <qcustomplot.h>

// One row's points in the trend, as the plot draws them: (seconds since the epoch, value),
// with NaN where there was no reading. It tells the memory it holds.
class TrendSeries : public QCPGraphDataContainer {
public:
    qsizetype bytesHeld() const { return mData.capacity() * qsizetype(sizeof(QCPGraphData)); }

    // Replaces the last `count` points with `points`, whose keys are not before the ones left.
    void replaceLast(int count, const QCPGraphData* points, int pointCount) {
        mData.resize(mData.size() - count);
        for (int i = 0; i < pointCount; ++i) {
            mData.append(points[i]);
        }
    }
};
