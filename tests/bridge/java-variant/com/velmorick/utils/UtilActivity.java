package com.velmorick.utils;

/**
 * An activity of an older host: the availability questions are missing (one exists with another
 * signature), and there is no NativeUtils class beside it. What it is asked is kept in `calls`.
 */
public final class UtilActivity {
    public static String calls = "";

    private UtilActivity() {}

    public static boolean isVideoAvailable(int placement) {
        calls += "isVideoAvailable(I)Z;";
        return true;
    }

    public static void playIncentVideo() {
        calls += "playIncentVideo()V;";
    }

    public static String takeCalls() {
        String out = calls;
        calls = "";
        return out;
    }
}
