"""The independent DXF reader of the peer checks. A check that cannot have it is skipped (exit 77)
outside CI, and fails under CI, whose set-up installs it (python3-ezdxf)."""
import os
import sys


def require_ezdxf(acis=False):
    """The ezdxf module (with its ACIS module loaded when acis is true), or the exit that says why
    it cannot be had."""
    try:
        import ezdxf
        if acis:
            from ezdxf.acis import api  # noqa: F401
    except ImportError:
        if os.environ.get("CI") == "true":
            print("ezdxf%s is missing (python3-ezdxf), CI needs it" % (" with its ACIS module" if acis else ""))
            sys.exit(1)
        print("SKIPPED: ezdxf is not installed (python3-ezdxf)")
        sys.exit(77)
    return ezdxf
