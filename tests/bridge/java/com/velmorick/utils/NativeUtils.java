package com.velmorick.utils;

import crease.bridgetest.CallLog;

/** The test host's services: each records what it received and does nothing else. */
public final class NativeUtils {
    /** When set, the next service throws after recording (a host that fails). */
    public static boolean throwNext = false;

    private NativeUtils() {}

    private static void done() {
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("test host failure");
        }
    }

    public static void submitScore(String leaderboard, long score) {
        CallLog.record("submitScore", "(Ljava/lang/String;J)V", leaderboard, score);
        done();
    }

    public static void showLeaderboard(String leaderboard) {
        CallLog.record("showLeaderboard", "(Ljava/lang/String;)V", leaderboard);
        done();
    }

    public static void showProfile() {
        CallLog.record("showProfile", "()V");
        done();
    }

    public static void showShare(String text, long score) {
        CallLog.record("showShare", "(Ljava/lang/String;J)V", text, score);
        done();
    }

    public static void showAd(String text, int placement) {
        CallLog.record("showAd", "(Ljava/lang/String;I)V", text, placement);
        done();
    }

    public static void openReward(String text, int page) {
        CallLog.record("openReward", "(Ljava/lang/String;I)V", text, page);
        done();
    }

    public static void showTyrooShop() {
        CallLog.record("showTyrooShop", "()V");
        done();
    }

    public static void openKurloDastinShop() {
        CallLog.record("openKurloDastinShop", "()V");
        done();
    }

    public static void LogFlurryEvent(String event) {
        CallLog.record("LogFlurryEvent", "(Ljava/lang/String;)V", event);
        done();
    }

    public static void LogFlurryEventParam(String event, String param, long value) {
        CallLog.record(
                "LogFlurryEventParam", "(Ljava/lang/String;Ljava/lang/String;J)V", event, param, value);
        done();
    }

    public static void LogFlurryEventParamString(String event, String param, String value) {
        CallLog.record(
                "LogFlurryEventParamString",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                event,
                param,
                value);
        done();
    }
}
