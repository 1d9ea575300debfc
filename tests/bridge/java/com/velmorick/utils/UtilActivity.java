package com.velmorick.utils;

import crease.bridgetest.CallLog;

/**
 * The test host's activity: its services record what they received; the availability questions
 * answer what the test set; the five answers of the host are the game's native methods.
 */
public final class UtilActivity {
    public static boolean videoAvailable = false;
    public static boolean interstitialAvailable = false;

    private UtilActivity() {}

    public static void doPurchase(int product) {
        CallLog.record("doPurchase", "(I)V", product);
    }

    public static void playIncentVideo() {
        CallLog.record("playIncentVideo", "()V");
    }

    public static boolean isVideoAvailable() {
        CallLog.record("isVideoAvailable", "()Z");
        return videoAvailable;
    }

    public static boolean isInterstitialAdAvailable() {
        CallLog.record("isInterstitialAdAvailable", "()Z");
        return interstitialAvailable;
    }

    public static void showMyCustomDialogue(String message) {
        CallLog.record("showMyCustomDialogue", "(Ljava/lang/String;)V", message);
    }

    public static native void onServerCallbackRecived();

    public static native void onInterstitialAdClosed();

    public static native void onIncentVideoPlayed();

    public static native void onIncentVideoClosed();

    public static native void onResultInAppRefillEnergy();

    /** Calls the game's answer `name` from Java, as the host does. */
    public static void answer(String name) {
        switch (name) {
            case "onServerCallbackRecived":
                onServerCallbackRecived();
                break;
            case "onInterstitialAdClosed":
                onInterstitialAdClosed();
                break;
            case "onIncentVideoPlayed":
                onIncentVideoPlayed();
                break;
            case "onIncentVideoClosed":
                onIncentVideoClosed();
                break;
            case "onResultInAppRefillEnergy":
                onResultInAppRefillEnergy();
                break;
            default:
                throw new IllegalArgumentException("no answer " + name);
        }
    }
}
