"""How the web services sign their replies, for the Python stand-ins of the
outside checks."""
import hashlib
import json


def canonical(value):
    """The text the service signs: members as name=value sorted, joined by "&"."""
    if isinstance(value, dict):
        return "&".join(sorted(f"{k}={canonical(v)}" for k, v in value.items()))
    if isinstance(value, list):
        return ",".join("" if isinstance(v, dict) else canonical(v) for v in value)
    if isinstance(value, str):
        return value
    return json.dumps(value)


def signed(reply, secret):
    """The reply as JSON bytes with its "sign" member added."""
    text = canonical(reply) + "&key=" + secret
    reply = dict(reply)
    reply["sign"] = hashlib.md5(text.encode("utf-8")).hexdigest().upper()
    return json.dumps(reply).encode("utf-8")
